// Internals shared by the modules of the PC platform, its tools and its tests.
// The application never includes this file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pc {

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

}  // namespace pc
