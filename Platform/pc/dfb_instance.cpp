// The process's one IDirectFB instance. On a PC DirectFB runs headless (its dummy
// system: surfaces in memory, no console, no input devices), so the display and the
// print canvas work the same with or without a screen.
#include <directfb.h>

#include <mutex>

#include "dfb.h"

namespace {

IDirectFB* g_dfb = nullptr;
std::once_flag g_once;

void CreateInstance() {
  // Without an argument vector DirectFB reads and reports the process's command
  // line; it is given one of its own so that it takes no options from the program's.
  static char name[] = "qelpos";
  static char* args[] = {name, nullptr};
  int argc = 1;
  char** argv = args;
  if (DirectFBInit(&argc, &argv) != DFB_OK) return;
  // Options without a value are flags; the input drivers would probe the PC's
  // devices, and DirectFB's signal handlers would take over the process's signals.
  static const char* const kOptions[][2] = {
      {"system", "dummy"},
      {"no-vt", nullptr},
      {"no-cursor", nullptr},
      {"quiet", nullptr},
      {"no-banner", nullptr},
      {"no-debug", nullptr},
      {"no-sighandler", nullptr},
      {"no-init-layer", nullptr},
      {"disable-module", "linux_input"},
      {"disable-module", "keyboard"},
      {"disable-module", "ps2mouse"},
      {"disable-module", "serialmouse"},
      {"disable-module", "joystick"},
      {"disable-module", "lirc"},
      {"disable-module", "sonypi"},
      {"disable-module", "mutouch"},
      {"disable-module", "penmount"},
      {"disable-module", "wm97xx_ts"},
      {"disable-module", "zytronic"},
      {"disable-module", "input_hub"},
  };
  for (const auto& option : kOptions) DirectFBSetOption(option[0], option[1]);
  IDirectFB* dfb = nullptr;
  if (DirectFBCreate(&dfb) == DFB_OK) g_dfb = dfb;
}

}  // namespace

extern "C" IDirectFB* dfb_get_directfb(void) {
  std::call_once(g_once, CreateInstance);
  return g_dfb;
}

// The sanitizers cannot see into DirectFB: its libraries are not instrumented, it
// keeps its core in a memory arena of its own that the leak checker does not scan,
// and some of what it allocates is never freed, even after a full release. The
// reports whose stacks lie in DirectFB's libraries are about DirectFB, not about
// this program; every other report stays. (The hooks are read only by the
// sanitizer runtimes of the asan and tsan builds.)
// The runtime names these hooks: NOLINTs below.
extern "C" const char* __lsan_default_suppressions();   // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdirect-1.7.so.7\n"
         "leak:libfusion-1.7.so.7\n"
         "leak:libdirectfb-1.7.so.7\n"
         "leak:libdirectfb_dummy.so\n";
}

extern "C" const char* __tsan_default_suppressions();   // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __tsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "called_from_lib:libdirect-1.7.so.7\n"
         "called_from_lib:libfusion-1.7.so.7\n"
         "called_from_lib:libdirectfb-1.7.so.7\n"
         "race:libdirectfb_dummy.so\n"
         "mutex:libdirectfb_dummy.so\n"
         "thread:libdirect-1.7.so.7\n";
}
