// Draw-and-flip time of one message screen (kind 9, no beep, two Farsi lines) on
// the headless display, pictures and fonts as in a terminal home, in milliseconds
// per screen.
//
// Usage: message_screen_bench [screens (200)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LoadingScreen.h"
#include "MessageScreens.h"
#include "VisualText.h"
#include "temp_home.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  int screens = argc > 1 ? atoi(argv[1]) : 200;
  if (screens < 1) screens = 1;
  TempHome home(false);
  home.LinkFonts();
  fs::path images = fs::path(BuildDir()) / "Tools/pictures/images";
  if (fs::exists(images)) fs::copy(images, home.path("images"), fs::copy_options::recursive);
  else std::fprintf(stderr, "no pictures under %s: timing without them\n", images.c_str());
  InitTextMutex();
  LoadingScreen();
  std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  auto show = [] { UiShowMessage(MSG_WAITING, nullptr, "لطفا صبر کنید", "در حال ارسال اطلاعات", 0); };
  show();  // warm up: fonts and pictures loaded once
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < screens; ++i) show();
  std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
  if (quiet) std::fclose(quiet);
  std::fprintf(stderr, "UiShowMessage draw and flip: %.3f ms per screen (%d screens)\n", d.count() / screens, screens);
  return 0;
}
