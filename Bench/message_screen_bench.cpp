// Draw-and-flip time of one message screen (the waiting screen: background and
// message picture, two Farsi lines) on the headless display, pictures and fonts as
// in a terminal home, in milliseconds per screen. Yardsticks, measured in the same
// run: the same screen with the picture cache off (every picture decoded and
// scaled at every draw, as the display did before the cache) and a bare libpng
// decode of the screen's two pictures.
//
// Usage: message_screen_bench [rounds (15)] [screens a run (100)]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LoadingScreen.h"
#include "MessageScreens.h"
#include "VisualText.h"
#include "bench_timing.h"
#include "display_internal.h"
#include "png_image.h"
#include "temp_home.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 15;
  int screens = argc > 2 ? atoi(argv[2]) : 100;
  if (rounds < 1) rounds = 1;
  if (screens < 1) screens = 1;
  TempHome home(false);
  home.LinkFonts();
  // Linked, not copied: a terminal's pictures were installed long before it draws
  // them (a file written in the last two seconds is checked byte for byte).
  fs::path images = fs::path(BuildDir()) / "Tools/pictures/images";
  if (!fs::exists(images / "bg.png")) {
    std::fprintf(stderr, "no pictures under %s (build the default preset first)\n", images.c_str());
    return 1;
  }
  fs::remove_all(home.path("images"));
  fs::create_directory_symlink(images, home.path("images"));
  InitTextMutex();

  const std::string pictures[] = {MsgPicture(0), MsgPicture(MSG_WAITING)};  // background, message
  auto show = [] { UiShowMessage(MSG_WAITING, nullptr, "لطفا صبر کنید", "در حال ارسال اطلاعات", 0); };
  // Seconds per screen, with the cache on or off; the run's first screen (which
  // decodes what the cache lacks) is left out.
  auto screen = [&](bool cached) {
    return [&, cached] {
      pc::display_picture_cache(cached);
      show();
      return SecondsOf([&] {
               for (int i = 0; i < screens; ++i) show();
             }) /
             screens;
    };
  };
  auto decode = [&] {
    return SecondsOf([&] {
             for (int i = 0; i < screens; ++i)
               for (const std::string& p : pictures)
                 if (ReadPng(home.path("app/" + p)).empty()) std::abort();
           }) /
           screens;
  };

  RatioFigure kept, uncached, bare;
  Quiet([&] {
    LoadingScreen();
    show();  // fonts loaded
    kept = AlternatingRatio(rounds, screen(true), screen(false));
    bare = AlternatingRatio(rounds, screen(true), decode);
    uncached = AlternatingRatio(rounds, screen(false), decode);
  });
  std::printf("message screen (%d screens a run, %d runs each):\n", screens, rounds);
  PrintRatio("draw and flip, pictures kept", "pictures decoded at every draw", kept);
  PrintRatio("draw and flip, pictures kept", "libpng decode of its 2 pictures", bare);
  PrintRatio("draw and flip, decoded at every draw", "libpng decode of its 2 pictures", uncached);
  return 0;
}
