// Entry of the kit driver: platform start-up, then the named screen.
#include "kit_driver.h"

#include <stdio.h>

#include <map>
#include <string>

#include "AppStartup.h"
#include "ConfigAccess.h"

static std::map<std::string, KitScreenFn>& Screens() {
  static std::map<std::string, KitScreenFn> screens;
  return screens;
}

bool RegisterKitScreen(const char* name, KitScreenFn fn) {
  Screens()[name] = fn;
  return true;
}

// Start-up steps of the program that the kit needs; provided by the start-up
// module when it exists (text lock, loading screen).
void KitDriverStartUp();

int main(int argc, char** argv) {
  if (argc < 2 || Screens().count(argv[1]) == 0) {
    fprintf(stderr, "usage: kit_driver SCREEN [ARGS...]; screens:");
    for (auto& [name, fn] : Screens()) fprintf(stderr, " %s", name.c_str());
    fprintf(stderr, "\n");
    return 64;
  }
  if (InitApplication(&argc, &argv) == 1) return 0;
  OpenConfigStore();
  KitDriverStartUp();
  std::vector<std::string> args(argv + 2, argv + argc);
  KitScreenResult r = Screens()[argv[1]](args);
  printf("RESULT %d %s\n", r.code, r.text.c_str());
  fflush(stdout);
  return 0;
}
