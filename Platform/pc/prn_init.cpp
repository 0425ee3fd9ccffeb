// prnInit: succeeds unless a failure was scripted over the control channel
// ("prninit fail ERRNO", "prninit ok", "prninit" reports the script and the calls).
#include "prn_init.h"

#include <errno.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "pc_internal.h"
#include "pc_private.h"

namespace pc {
void set_last_error(int error);
namespace {
std::atomic<int> scripted_errno{0};
std::atomic<int> calls{0};

std::string prninit_command(const std::string& args) {
  if (args == "ok") {
    scripted_errno = 0;
    return "OK";
  }
  if (args.rfind("fail ", 0) == 0) {
    int e = std::atoi(args.c_str() + 5);
    if (e <= 0) return "ERR usage: prninit fail ERRNO (a positive errno)";
    scripted_errno = e;
    return "OK";
  }
  if (args.empty())
    return "OK " + std::string(scripted_errno ? "fail " + std::to_string(scripted_errno.load()) : "ok") + " calls " +
           std::to_string(calls.load());
  return "ERR usage: prninit [ok|fail ERRNO]";
}
}  // namespace

void register_prninit_verbs() {
  static std::once_flag once;
  std::call_once(once, [] { control_register("prninit", prninit_command); });
}

}  // namespace pc

extern "C" int prnInit(void) {
  pc::calls++;
  int e = pc::scripted_errno.load();
  if (e == 0) return 0;
  pc::set_last_error(-e);
  errno = e;
  return -1;
}
