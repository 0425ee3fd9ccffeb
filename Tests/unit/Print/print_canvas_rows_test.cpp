// Long printouts: a layout that runs past the canvas's 1000 rows loses no line.
// The home's yekan.ttf is titr, whose lines are far taller (50 rows at 27 px
// against 34), as a terminal with another receipt font has it. Every
// print_surface is checked (linked through a wrapper) never to ask for rows the
// surface does not have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "VisualText.h"
#include "print_record.h"
#include "printer.h"
#include "temp_home.h"

namespace fs = std::filesystem;

static int g_surfaceCalls = 0;
static int g_rowsBeyondSurface = 0;
extern "C" int __real_print_surface(int handle, IDirectFBSurface* surface, int height);
extern "C" int __wrap_print_surface(int handle, IDirectFBSurface* surface, int height) {
  ++g_surfaceCalls;
  int w = 0, h = 0;
  if (surface != nullptr) surface->GetSize(surface, &w, &h);
  if (surface == nullptr || height > h) ++g_rowsBeyondSurface;
  return __real_print_surface(handle, surface, height);
}

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

class PrintCanvasRows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
  void SetUp() override {
    home_.LinkFonts();
    fs::path titr = fs::read_symlink(home_.path("fonts/titr.ttf"));
    fs::remove(home_.path("fonts/yekan.ttf"));
    fs::create_symlink(titr, home_.path("fonts/yekan.ttf"));
    fs::copy_file(BuildDir() + "/Tools/pictures/images/logo.png", home_.path("images/logo.png"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(OpenConfigStore(), 0);
    testing::internal::GetCapturedStdout();
    InitPrintCanvas();
    ASSERT_NE(PrintCanvas, nullptr);
    ASSERT_GE(OpenPrinter(1), 0);
    ASSERT_EQ(printer_get_param(ifd, param), 0);
    PrintClearCanvas(PRINT_COLOR_WHITE);
    g_surfaceCalls = g_rowsBeyondSurface = 0;
  }
  void TearDown() override {
    ClosePrinter();
    KeepPrintouts(home_.path("printer"), testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // Line i: every fourth inverse, the label right and the number left.
  static std::string Label(int i) { return "ردیف شماره " + std::to_string(i); }
  static void PrintLines(int count) {
    PrintUseFont(PRINT_FONT_YEKAN, 27);
    for (int i = 0; i < count; ++i) {
      PrintSetInverse(i % 4 == 0);
      PrintText(ToVisualText(Label(i).c_str()), PRINT_ALIGN_RIGHT);
      PrintText(std::to_string(i).c_str(), PRINT_ALIGN_LEFT);
      PrintFeedLine();
    }
    PrintSetInverse(0);
  }
  // Checks that every line is in the printouts, in order, within its PNG and
  // drawn there (ink on its rows); returns the number of lines found.
  static int CheckLines(const std::vector<Printout>& printouts, int count, int line) {
    int next = 0;
    for (const Printout& p : printouts) {
      PngImage png = p.png();
      EXPECT_FALSE(png.empty());
      if (p.items.empty()) {
        ADD_FAILURE() << "printout " << p.number << " has no record";
        continue;
      }
      EXPECT_EQ(p.items.back().kind, "flush");
      EXPECT_EQ(p.items.back().h, png.height);
      for (const PrintItem& item : p.items) {
        if (item.kind != "text" || item.flags != 6) continue;
        EXPECT_EQ(item.text, ToVisualText(Label(next).c_str()));
        EXPECT_LE(item.y + line, png.height) << "line " << next << " inside printout " << p.number;
        int ink = 0;
        for (int y = item.y; y < std::min(item.y + line, png.height); ++y)
          for (int x = 200; x < 384; ++x) ink += png.at(x, y) != kWhite;
        EXPECT_GT(ink, 30) << "line " << next;
        ++next;
      }
    }
    EXPECT_EQ(next, count);
    return next;
  }

  TempHome home_;
};

TEST_F(PrintCanvasRows, a_printout_past_row_999_prints_whole_in_one_piece) {
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  int line = nFontHeight;
  ASSERT_GE(line, 45) << "yekan is titr here";
  const int count = 40;
  PrintLines(count);
  ASSERT_GT(Current_YValue, 1000);
  PrintLogo("RECEIPT.HEADER.LOGO", 0);
  int height = Current_YValue + 60;
  FlushPrintCanvas(height);

  std::vector<Printout> printouts = ReadPrintouts(home_.path("printer"));
  ASSERT_EQ(printouts.size(), 1u);
  EXPECT_EQ(printouts[0].png().height, height);
  CheckLines(printouts, count, line);
  // The logo drawn below the last line starts inside the printout.
  int pictures = 0;
  for (const PrintItem& item : printouts[0].items)
    if (item.kind == "picture") {
      ++pictures;
      EXPECT_EQ(item.y, count * line);
    }
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(g_rowsBeyondSurface, 0);

  // The next printout starts on a clean canvas.
  PrintClearCanvas(PRINT_COLOR_WHITE);
  PrintText("next", PRINT_ALIGN_LEFT);
  PrintFeedLine();
  FlushPrintCanvas(Current_YValue + 60);
  printouts = ReadPrintouts(home_.path("printer"));
  ASSERT_EQ(printouts.size(), 2u);
  PngImage png = printouts[1].png();
  int ink = 0;
  for (int y = line; y < png.height; ++y)
    for (int x = 0; x < 384; ++x) ink += png.at(x, y) != kWhite;
  EXPECT_EQ(ink, 0) << "nothing of the long printout is left";
}

TEST_F(PrintCanvasRows, a_printout_past_the_largest_canvas_prints_in_parts_without_a_gap) {
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  int line = nFontHeight;
  const int count = PRINT_CANVAS_MAX_ROWS / line * 2 + 7;
  PrintLines(count);
  FlushPrintCanvas(Current_YValue + 60);

  std::vector<Printout> printouts = ReadPrintouts(home_.path("printer"));
  ASSERT_GE(printouts.size(), 3u);
  CheckLines(printouts, count, line);
  // The parts join without a gap: the lines fill each part to its end.
  int rows = 0;
  for (size_t i = 0; i < printouts.size(); ++i) {
    int h = printouts[i].png().height;
    EXPECT_LE(h, PRINT_CANVAS_MAX_ROWS);
    if (i + 1 < printouts.size()) {
      EXPECT_EQ(h % line, 0) << "part " << i << " ends on a line's end";
    }
    rows += h;
  }
  EXPECT_EQ(rows, count * line + 60);
  EXPECT_EQ(g_rowsBeyondSurface, 0);
  EXPECT_EQ(g_surfaceCalls, static_cast<int>(printouts.size()));
}

TEST_F(PrintCanvasRows, a_margin_past_the_largest_canvas_is_cut_to_the_canvas) {
  PrintText("x", PRINT_ALIGN_LEFT);
  FlushPrintCanvas(PRINT_CANVAS_MAX_ROWS + 500);
  std::vector<Printout> printouts = ReadPrintouts(home_.path("printer"));
  ASSERT_EQ(printouts.size(), 1u);
  EXPECT_EQ(printouts[0].png().height, PRINT_CANVAS_MAX_ROWS);
  EXPECT_EQ(g_rowsBeyondSurface, 0);
}

}  // namespace
