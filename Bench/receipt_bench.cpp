// Time per receipt printout on the PC platform, fonts and pictures as in a
// terminal home, in milliseconds per printout: one copy of an approved purchase
// (header, body, logo, its ticket saved and synced, the PNG and text record
// written) with TERMINAL.FIRSTPRINT '0' (a purchase then checks the paper once)
// and '1' (the paper wait, whose first status read comes after 100 ms), and the
// reprint of the same record (no ticket; the paper wait). Yardstick, measured in
// the same run: writing the same printout's pixels as a PNG of the same size
// with the platform's own writer, which every printout ends with.
//
// Usage: receipt_bench [rounds (15)] [printouts a run (20)]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ConfigAccess.h"
#include "LoadingScreen.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "Reprints.h"
#include "TransReceipt.h"
#include "VisualText.h"
#include "bench_timing.h"
#include "config.h"
#include "image.h"
#include "png_image.h"
#include "receipt_home.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

void ClearPrintouts(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 15;
  int printouts = argc > 2 ? atoi(argv[2]) : 20;
  if (rounds < 1) rounds = 1;
  if (printouts < 1) printouts = 1;
  TempHome home(true);
  home.LinkFonts();
  fs::path images = fs::path(BuildDir()) / "Tools/pictures/images";
  if (!fs::exists(images / "logo.png")) {
    std::fprintf(stderr, "no pictures under %s (build the default preset first)\n", images.c_str());
    return 1;
  }
  fs::remove_all(home.path("images"));
  fs::create_directory_symlink(images, home.path("images"));
  const std::string printer = home.path("printer");
  const TranObj record = ApprovedRecord(TRANS_PURCHASE);
  pc::Image pixels;

  auto receipt = [&] {
    ClearPrintouts(printer);
    Journal_Clear(JOURNAL_LASTTKT);
    return SecondsOf([&] {
             for (int i = 0; i < printouts; ++i) {
               ResetPrintState();
               g_TranObj = record;
               PrintTransReceipt(0);
             }
           }) /
           printouts;
  };
  auto reprint = [&] {
    ClearPrintouts(printer);
    return SecondsOf([&] {
             for (int i = 0; i < printouts; ++i) ReprintRecord(&record, record.TransType);
           }) /
           printouts;
  };
  auto pngWrite = [&] {
    return SecondsOf([&] {
             for (int i = 0; i < printouts; ++i)
               if (!pc::write_png(home.path("yardstick.png"), pixels)) std::abort();
           }) /
           printouts;
  };

  RatioFigure copy, waited, duplicate;
  int height = 0;
  Quiet([&] {
    InitTextMutex();
    OpenConfigStore();
    PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
    LoadingScreen();
    Journal_Init();
    InitPrintCanvas();
    // One printout first: fonts and pictures loaded, and its pixels for the yardstick.
    receipt();
    PngImage png = ReadPng(printer + "/0001.png");
    if (png.empty()) std::abort();
    height = png.height;
    pixels.width = png.width;
    pixels.height = png.height;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) {
        uint32_t rgba = png.at(x, y);
        pixels.argb.push_back((rgba << 24) | (rgba >> 8));
      }
    copy = AlternatingRatio(rounds, receipt, pngWrite);
    PutCfgData("TERMINAL.FIRSTPRINT", "1", 1);
    waited = AlternatingRatio(rounds, receipt, pngWrite);
    duplicate = AlternatingRatio(rounds, reprint, pngWrite);
  });
  std::printf("receipt printout (384 x %d, %d printouts a run, %d runs each):\n", height, printouts, rounds);
  PrintRatio("approved purchase, one copy with its ticket, FIRSTPRINT 0", "PNG write of the same printout", copy);
  PrintRatio("the same, FIRSTPRINT 1 (paper wait)", "PNG write of the same printout", waited);
  PrintRatio("reprint of the same record", "PNG write of the same printout", duplicate);
  return 0;
}
