// Declarations shared only by the modules inside the PC platform.
#pragma once

namespace pc {

// Registration of the control-channel verbs of each device module. The channel
// calls them all once, before it answers its first command or lists its verbs.
void register_timebase_verbs();
void register_system_verbs();
void register_keypad_verbs();
void register_mag_verbs();
void register_touch_verbs();
void register_serial_verbs();
void register_wifi_verbs();
void register_prninit_verbs();
void register_tms_verbs();
void register_modem_verbs();
void register_ppp_verbs();
void register_wnet_verbs();
void register_netif_verbs();

// Removes the channel's socket file when this process made it, without stopping
// the listener: for the process end of a reboot.
void control_remove_socket();

}  // namespace pc
