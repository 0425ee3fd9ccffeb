// Internals shared by the modules of the PC platform, its tools and its tests.
// The application never includes this file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// Reads the whole regular file at path into data, refusing one larger than limit
// bytes. 0 on success, else the errno of the failure (EFBIG when too large).
int read_whole_file(const std::string& path, std::string& data, off_t limit);

// The terminal home is the parent of the working directory (the program runs in
// home/app). home_path("printer") is "<home>/printer", created on first use by
// the module that writes there.
std::string home_dir();
std::string home_path(const std::string& rel);
bool ensure_dir(const std::string& path);

// Control channel (home/app/control.sock): one text command a line, one reply a
// line. Each device module registers the verbs it answers; the handler gets the
// rest of the line after the verb and returns the reply text (without newline).
// A reply starting with "ERR" tells the client the command failed.
using ControlHandler = std::function<std::string(const std::string& args)>;
void control_register(const std::string& verb, ControlHandler handler);
// Starts the listener thread once (application_init calls it). Safe to call twice.
void control_start();
// Answers one command line as the channel would (tests and the listener use it).
std::string control_dispatch(const std::string& line);
// Stops the listener, closes every client and removes the socket; control_start()
// may then start it again (in another home). Safe to call when it is not running.
void control_stop();
// Path of the listening socket ("" while the channel is not running).
std::string control_socket_path();

// Platform time runs `time_scale()` times faster than real time for the tick
// (sysGetTimerCount) and for every wait and time-out of the platform, so end-to-end
// tests never wait real minutes. 1 by default; set by the "timescale N" command or
// the QEL_TIME_SCALE environment variable.
double time_scale();
void set_time_scale(double scale);
// Real milliseconds to wait for `ms` of platform time (at least 1 when ms > 0).
uint32_t real_ms(uint32_t ms);

// Test seam: the tick is (scaled monotonic milliseconds + offset) mod 2^32.
void set_tick_offset(uint32_t offset);
// Test seam: hold the tick at `value` until release_tick() (then it runs on from
// the real clock with the offset as set).
void hold_tick(uint32_t value);
void release_tick();

// Touch panel: a pseudo-terminal speaking the touchkit protocol to tslib.
// touch_start() creates it once and points TSLIB_TSDEVICE and TSLIB_CONFFILE at it
// (unless TSLIB_TSDEVICE is already set: then the panel is that device and touches
// cannot be injected). Call it before any other thread reads the environment.
bool touch_start();
// Slave path of the pseudo-terminal ("" when touch_start() made none).
std::string touch_device();

// Tones played by beep, sysBeef and the key beep, oldest first.
struct Tone {
  uint32_t frequency;  // Hz
  uint32_t ms;         // duration
};
std::vector<Tone> tones();
void clear_tones();

// Calls of sys_delay_to_suspend since start: how many, and the last value passed.
uint64_t suspend_delay_calls();
int suspend_delay_last_value();

}  // namespace pc
