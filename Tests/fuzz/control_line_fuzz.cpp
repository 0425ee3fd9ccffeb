// Fuzz target: the control channel's command lines, through the dispatcher the
// channel's listener hands each line to (pc::control_dispatch), for every verb
// the platform registers: keys, key codes and tones, swipes, touches, serial
// bytes, Wi-Fi scripts, clock and time scale, paper, screenshot and frame. The
// input is split into lines at '\n' as the listener splits what a client sends.
// Every reply is one non-empty line, an unknown verb is refused as such, and a
// command that answers OK has reached its device (a key queued, a card in the
// slot, bytes waiting on the serial port).
//
// Nothing leaves the target's home (see fuzz_home.h): the link wraps the
// platform's folder creation and screenshot writer (see CMakeLists.txt), which
// refuse every path outside the home and, inside it, write no picture. The
// touch panel is not started (its pseudo-terminal keeps what nobody reads, and
// the leak checks that this sets off cut the target to a third of its speed):
// a touch is parsed, then refused.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "display_internal.h"
#include "fuzz_home.h"
#include "keypad.h"
#include "mag.h"
#include "pc_internal.h"
#include "pc_text.h"
#include "port.h"

namespace {

constexpr int kPorts = 10;

bool InsideHome(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
  const std::string home = fuzz::HomeDir() + "/";
  return !ec && p.string().rfind(home, 0) == 0;
}

// Takes whatever the serial ports received.
void DrainPorts() {
  unsigned char byte;
  for (int port = 0; port < kPorts; ++port)
    while (portRecv(port, &byte, 0) == 0) {
    }
}

bool Setup() {
  fuzz::MakeHome("control");
  pc::register_display_verbs();
  magOpen();
  for (int port = 0; port < kPorts; ++port)
    if (portOpen(port, "9600,8,n,1") != 0) abort();
  // Every device module's verbs are there to be reached.
  const std::string help = pc::control_dispatch("help");
  for (const char* verb : {"ping", "help", "clock", "suspend", "timescale", "key", "keys", "tones", "swipe", "touch",
                           "serial", "wifi", "paper", "screenshot", "frame"}) {
    if ((" " + help + " ").find(std::string(" ") + verb + " ") == std::string::npos) abort();
  }
  return true;
}

std::set<std::string> Verbs() {
  std::set<std::string> verbs;
  for (const std::string& v : pc::split_list(pc::control_dispatch("help"), ' ')) verbs.insert(v);
  return verbs;
}

void CheckLine(const std::string& line) {
  static const std::set<std::string> kVerbs = Verbs();
  const std::string reply = pc::control_dispatch(line);
  if (reply.empty() || reply.find_first_of("\r\n") != std::string::npos) abort();

  const std::string text = pc::trim(line);
  const std::string verb = text.substr(0, text.find_first_of(" \t"));
  // (A known verb's reply may echo anything the channel was given earlier, a
  // scripted Wi-Fi name "ERR unknown command: x" too, so only this way round.)
  if (kVerbs.count(verb) == 0 && reply.rfind(text.empty() ? "ERR empty command" : "ERR unknown command: ", 0) != 0)
    abort();
  if (reply != "OK") return;
  if ((verb == "key" || verb == "keys") && kbhit() != 1) abort();
  if (verb == "swipe" && magSwiped() != 1) abort();
  if (verb == "serial" && portCheckRecvBuf(std::atoi(pc::trim(text.substr(6)).c_str())) != 1) abort();
}

}  // namespace

// The folder creation and the screenshot writer, kept inside the home.
extern "C" {
bool __real__ZN2pc10ensure_dirERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(const std::string& path);
bool __wrap__ZN2pc10ensure_dirERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(const std::string& path) {
  return InsideHome(path) && __real__ZN2pc10ensure_dirERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(path);
}
bool __wrap__ZN2pc18display_screenshotERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(const std::string& path) {
  return InsideHome(path);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Every terminated line, and a last one without its line end unless empty.
  for (size_t start = 0; start < input.size();) {
    size_t nl = input.find('\n', start);
    if (nl == std::string::npos) nl = input.size();
    CheckLine(input.substr(start, nl - start));
    start = nl + 1;
  }
  // Each input starts from idle devices.
  kbFlush();
  pc::clear_tones();
  magReset();
  DrainPorts();
  pc::set_time_scale(1);
  return 0;
}
