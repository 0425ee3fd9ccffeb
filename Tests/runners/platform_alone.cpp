// A program of the platform library alone, without the application: it links,
// because the platform's calls into the application's debug log are weak
// references, and its events then go nowhere. Opens a store and writes to it in
// the terminal home given; exit status 0 when that worked.
//
// Usage: platform_alone HOME
#include <unistd.h>

#include <cstdio>
#include <string>

#include "config.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: platform_alone HOME\n");
    return 2;
  }
  if (chdir((std::string(argv[1]) + "/app").c_str()) != 0) return 2;
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) return 1;
  if (PutCfgData("SHIFT.NO", "7", 1) != 0) return 1;
  return GetCfgInt("SHIFT.NO") == 7 ? 0 : 1;
}
