// The kit driver runs one screen of the user interface kit by name, on the PC
// platform, so end-to-end tests can drive it through the control channel:
//   kit_driver SCREEN [ARGS...]
// It starts the platform like the program does (fonts, text lock, loading
// screen, configuration store), runs the screen, prints "RESULT <n> <text>" on
// standard output and exits 0. Each screen module registers its screens with
// KIT_SCREEN in a file of its own in this folder.
#pragma once

#include <string>
#include <vector>

struct KitScreenResult {
  int code = 0;
  std::string text;  // what the screen handed back (entered digits and such); may be empty
};

using KitScreenFn = KitScreenResult (*)(const std::vector<std::string>& args);

bool RegisterKitScreen(const char* name, KitScreenFn fn);

// Loads the master keys and, when the terminal holds no PIN key, runs the key
// injection against the host; true once a PIN key is present.
bool EnsureWorkingKeys();

#define KIT_SCREEN_CAT2(a, b) a##b
#define KIT_SCREEN_CAT(a, b) KIT_SCREEN_CAT2(a, b)
#define KIT_SCREEN(name, fn) static const bool KIT_SCREEN_CAT(kit_screen_reg_, __LINE__) = RegisterKitScreen(name, fn)
