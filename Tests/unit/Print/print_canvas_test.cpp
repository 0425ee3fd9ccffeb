// The print canvas on the PC printer: where texts, bars and pictures land (read
// from the text record and from the printed PNG's pixels), the state each
// primitive leaves, and what a flush prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "config.h"
#include "print_record.h"
#include "printer.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Both constants carry 0xFF in their low byte, so an opaque black pixel compares as 0x000000FF and
// not as 0.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class PrintCanvasTest : public ::testing::Test {
 protected:
  // The files must be in the home before the store, the canvas and the printer start. The ASSERTs
  // matter here: a fatal failure in SetUp makes gtest skip the test body, while TearDown still
  // runs.
  void SetUp() override {
    home_.LinkFonts();
    // Without copy options copy_file throws when the target exists, so this needs a home with no
    // logo.png yet; gtest builds the fixture, and home_ with it, anew for each test.
    fs::copy_file(BuildDir() + "/Tools/pictures/images/logo.png", home_.path("images/logo.png"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(OpenConfigStore(), 0);
    testing::internal::GetCapturedStdout();
    InitPrintCanvas();
    ASSERT_NE(PrintCanvas, nullptr);
    ASSERT_GE(OpenPrinter(1), 0);
    // Fills the shared param array; the alignment test reads its first element as the paper width,
    // 384 dots.
    ASSERT_EQ(printer_get_param(ifd, param), 0);
    // Position, inverse flag, canvas pixels and font outlive a test, so they are put back here;
    // otherwise one test's leftovers would show in the next. The alignment test counts on yekan 27
    // being the current font.
    Current_YValue = 0;
    PrintSetInverse(0);
    PrintClearCanvas(PRINT_COLOR_WHITE);
    PrintUseFont(PRINT_FONT_YEKAN, 27);
  }
  // A test may have closed the printer itself; closing again is harmless because ClosePrinter
  // calls nothing when no handle is open.
  void TearDown() override {
    ClosePrinter();
    KeepPrintouts(home_.path("printer"), testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  std::vector<Printout> Printouts() const { return ReadPrintouts(home_.path("printer")); }
  // Flushes height rows and returns the one printout made.
  Printout Flush(int height) {
    // The home collects the printouts of the whole test, so a new one is recognised by the count
    // growing by one.
    size_t before = Printouts().size();
    FlushPrintCanvas(height);
    std::vector<Printout> all = Printouts();
    EXPECT_EQ(all.size(), before + 1);
    // back() is the newest printout, which relies on ReadPrintouts listing them oldest first. The
    // count check above cannot be an ASSERT, since that needs a function returning void, so an
    // empty list is answered with an empty Printout.
    return all.empty() ? Printout{} : all.back();
  }
  // Keeps the order of the record, so the tests can match item i with the i-th primitive they
  // drew.
  static std::vector<PrintItem> Kind(const Printout& p, const std::string& kind) {
    std::vector<PrintItem> out;
    for (const PrintItem& item : p.items)
      if (item.kind == kind) out.push_back(item);
    return out;
  }
  // Pixels of the rectangle that are not white.
  static int Dark(const PngImage& png, int x0, int y0, int x1, int y1) {
    // The far edges x1 and y1 are excluded and the rectangle is clipped to the image: rows past
    // the end of a short printout count as nothing. A zero therefore proves blank paper only where
    // the image height is known, and the black of an inverse bar counts like text.
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(png.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(png.width, x1); ++x)
        if (png.at(x, y) != kWhite) ++n;
    return n;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the printouts still
  // exist when KeepPrintouts reads them.
  TempHome home_;
};

TEST_F(PrintCanvasTest, canvas_and_receipt_fonts_are_as_created_at_start_up) {
  int w = 0, h = 0;
  PrintCanvas->GetSize(PrintCanvas, &w, &h);
  // The canvas is wider than the 384 dots of paper, so positions must come from the paper width
  // and not from the surface size.
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 1000);
  DFBSurfacePixelFormat format = DSPF_UNKNOWN;
  PrintCanvas->GetPixelFormat(PrintCanvas, &format);
  EXPECT_EQ(format, DSPF_RGB16);
  DFBSurfaceCapabilities caps = DSCAPS_NONE;
  PrintCanvas->GetCapabilities(PrintCanvas, &caps);
  EXPECT_TRUE(caps & DSCAPS_PREMULTIPLIED);

  struct Font {
    int family, size;
  } loaded[] = {{PRINT_FONT_YEKAN, 23},  {PRINT_FONT_YEKAN, 27}, {PRINT_FONT_YEKAN, 32},  {PRINT_FONT_TITR, 28},
                {PRINT_FONT_TITR, 30},   {PRINT_FONT_TITR, 32},  {PRINT_FONT_COURBD, 20}, {PRINT_FONT_COURBD, 23},
                {PRINT_FONT_COURBD, 25}, {PRINT_FONT_COURBD, 32}};
  for (const Font& f : loaded) {
    SCOPED_TRACE(testing::Message() << f.family << " " << f.size);
    IDirectFBFont* font = PrintFont(f.family, f.size);
    ASSERT_NE(font, nullptr);
    // Compares pointers, not metrics: PrintFont has to hand out the very object the platform
    // returns for the same file and size, not a second copy.
    EXPECT_EQ(font, dfb_get_font_by_file(f.family == PRINT_FONT_YEKAN  ? "../fonts/yekan.ttf"
                                         : f.family == PRINT_FONT_TITR ? "../fonts/titr.ttf"
                                                                       : "../fonts/courbd.ttf",
                                         f.size, 0))
        << "the platform's cached font";
  }
  // Size 28 is loaded for titr but not for yekan, so a lookup that ignored the family or took the
  // nearest size would fail here.
  EXPECT_EQ(PrintFont(PRINT_FONT_YEKAN, 28), nullptr) << "not a receipt font";
  // code128.ttf is not in the home: the barcode font stays empty, and setting an
  // empty font keeps the current one.
  EXPECT_EQ(PrintFont(PRINT_FONT_CODE128, 80), nullptr);
  // Makes titr 32 current and then tries both ways of setting an empty font. The unchanged height
  // is checked first, and the printed record then shows that the drawing font itself stayed titr
  // 32, which the height alone would not prove.
  PrintUseFont(PRINT_FONT_TITR, 32);
  int titr = nFontHeight;
  EXPECT_GT(titr, 0);
  PrintUseFont(PRINT_FONT_CODE128, 80);
  PrintSetFont(nullptr);
  EXPECT_EQ(nFontHeight, titr);
  PrintText("ABC", PRINT_ALIGN_LEFT);
  Printout p = Flush(titr);
  ASSERT_EQ(Kind(p, "text").size(), 1u);
  EXPECT_EQ(Kind(p, "text")[0].family, "titr");
  EXPECT_EQ(Kind(p, "text")[0].size, 32);
}

TEST_F(PrintCanvasTest, alignment_sets_x_and_flags_on_the_paper_width) {
  ASSERT_EQ(param[0], 384u);
  // x is 0, half of 384 or 384. In the flags, 4 puts the top of the text at y and the low bits
  // carry the alignment, so right is 4 + 2 = 6. The values 3 and -1 are no alignment and end at x
  // 0 with flags 0, where y is the baseline.
  struct Case {
    int align, x, flags;
  } cases[] = {{0, 0, 4}, {1, 192, 5}, {2, 384, 6}, {3, 0, 0}, {-1, 0, 0}};
  // Row 100 leaves room for the two baseline texts, which rise above y. PrintText does not move
  // the position, so all five texts share this row.
  Current_YValue = 100;
  for (const Case& c : cases) PrintText("WWW", c.align);
  int line = nFontHeight;
  Printout p = Flush(300);
  std::vector<PrintItem> texts = Kind(p, "text");
  ASSERT_EQ(texts.size(), 5u);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(cases[i].align);
    EXPECT_EQ(texts[i].x, cases[i].x);
    EXPECT_EQ(texts[i].y, 100);
    EXPECT_EQ(texts[i].flags, cases[i].flags);
    EXPECT_EQ(texts[i].family, "yekan");
    EXPECT_EQ(texts[i].size, 27);
    EXPECT_FALSE(texts[i].inverse);
    EXPECT_EQ(texts[i].text, "WWW");
  }
  // The pixels: left text at the left edge, centred around 192, right text ending
  // at 384, all below row 100; the baseline text above it.
  PngImage png = p.png();
  ASSERT_EQ(png.height, 300);
  EXPECT_GT(Dark(png, 0, 100, 80, 100 + line), 0);
  EXPECT_GT(Dark(png, 150, 100, 192, 100 + line), 0);
  EXPECT_GT(Dark(png, 192, 100, 234, 100 + line), 0);
  // The blank gap between the left and the centred text shows that they are separate and that
  // neither is spread over the line.
  EXPECT_EQ(Dark(png, 100, 100, 140, 100 + line), 0);
  EXPECT_GT(Dark(png, 320, 100, 384, 100 + line), 0);
  EXPECT_GT(Dark(png, 0, 100 - line, 80, 100), 0) << "flags 0 draws on the baseline at row 100";
  EXPECT_EQ(Dark(png, 0, 0, 384, 100 - line), 0);
  EXPECT_EQ(Dark(png, 0, 100 + line, 384, 300), 0);
}

TEST_F(PrintCanvasTest, an_inverse_line_has_one_bar_with_white_texts_and_a_feed_starts_the_next) {
  int line = nFontHeight;
  // LEFT and RIGHT share the first line and its single bar. The feed moves to y = line and clears
  // g_RectDrawn, so NEXT draws a bar of its own there. The short feed advances by line - 10, which
  // puts PLAIN at 2 * line - 10, over the last ten rows of the second bar.
  PrintSetInverse(1);
  PrintText("LEFT", PRINT_ALIGN_LEFT);
  PrintText("RIGHT", PRINT_ALIGN_RIGHT);
  PrintFeedLine();
  EXPECT_EQ(Current_YValue, line);
  EXPECT_EQ(g_RectDrawn, 0);
  PrintText("NEXT", PRINT_ALIGN_CENTER);
  PrintFeedShort();
  EXPECT_EQ(Current_YValue, 2 * line - 10);
  PrintSetInverse(0);
  PrintText("PLAIN", PRINT_ALIGN_LEFT);
  PrintFeedLine();
  // The height is passed by value, so it is still 3 * line - 10 here although the flush sets
  // Current_YValue back to 0.
  Printout p = Flush(Current_YValue);

  std::vector<PrintItem> bars = Kind(p, "bar");
  ASSERT_EQ(bars.size(), 2u) << "one bar per inverse line";
  EXPECT_EQ(bars[0].y, 0);
  EXPECT_EQ(bars[1].y, line);
  for (const PrintItem& bar : bars) {
    EXPECT_EQ(bar.x, 0);
    EXPECT_EQ(bar.w, 384);
    EXPECT_EQ(bar.h, line);
  }
  std::vector<PrintItem> texts = Kind(p, "text");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_TRUE(texts[0].inverse && texts[1].inverse && texts[2].inverse);
  EXPECT_FALSE(texts[3].inverse);
  EXPECT_EQ(texts[3].y, 2 * line - 10);

  // Bar rows black (RGB16 0x0000) where no text is; the texts white (0xFFFF) on
  // it; the plain line black on white.
  PngImage png = p.png();
  ASSERT_EQ(png.height, 3 * line - 10);
  // Column 150 lies between the two texts of the first line, and 383 is the last dot of the paper,
  // so these points show the bar running unbroken to the right edge.
  EXPECT_EQ(png.at(150, 0), kBlack);
  EXPECT_EQ(png.at(150, line - 1), kBlack);
  EXPECT_EQ(png.at(383, line / 2 + line), kBlack);
  int whiteOnBar = 0;
  for (int y = 0; y < line; ++y)
    for (int x = 0; x < 80; ++x) whiteOnBar += png.at(x, y) == kWhite;
  EXPECT_GT(whiteOnBar, 20) << "the left text is white on the bar";
  EXPECT_GT(Dark(png, 0, 2 * line - 10, 100, 3 * line - 10), 0);
  EXPECT_EQ(png.at(383, 2 * line), kWhite);
}

TEST_F(PrintCanvasTest, a_new_printout_after_an_unfed_inverse_line_prints_black_text) {
  // A layout that ends on an inverse line without a feed: the next printout's
  // first text must not take the old line's bar for its own (white on white).
  PrintSetInverse(1);
  PrintText("TOTAL", PRINT_ALIGN_CENTER);
  PrintSetInverse(0);
  Flush(nFontHeight);
  // A flush keeps the canvas pixels. Without this clear the old bar would still be there, and its
  // black would satisfy the dark count below even if NEXT were drawn in white.
  PrintClearCanvas(PRINT_COLOR_WHITE);
  PrintText("NEXT", PRINT_ALIGN_LEFT);
  Printout p = Flush(nFontHeight);
  ASSERT_EQ(Kind(p, "text").size(), 1u);
  EXPECT_FALSE(Kind(p, "text")[0].inverse);
  EXPECT_GT(Dark(p.png(), 0, 0, 100, nFontHeight), 20);
}

TEST_F(PrintCanvasTest, logos_are_centred_and_advance_only_when_asked) {
  // The length 8 is that of "logo.png" and "none.png" without a terminator.
  ASSERT_EQ(PutCfgData("RECEIPT.FOOTER.LOGO", "logo.png", 8), 0);
  ASSERT_EQ(PutCfgData("RECEIPT.HEADER.LOGO", "logo.png", 8), 0);
  ASSERT_EQ(PutCfgData("TEST.NO_FILE", "none.png", 8), 0);

  // The footer logo is never printed, wherever it points.
  Current_YValue = 10;
  PrintLogo("RECEIPT.FOOTER.LOGO", 1);
  EXPECT_EQ(Current_YValue, 10);
  // Missing key, missing file: nothing drawn, the position kept.
  PrintLogo("TEST.NO_KEY", 1);
  PrintLogo("TEST.NO_FILE", 1);
  EXPECT_EQ(Current_YValue, 10);

  // The bar and the first logo both start at row 10. The logo is 80 rows high, so advancing leads
  // to 90; the second call draws at 90 and, asked not to advance, stays there, covering rows 90 to
  // 169.
  PrintSetInverse(1);
  PrintText("BAR", PRINT_ALIGN_LEFT);
  ASSERT_EQ(g_RectDrawn, 1);
  PrintLogo("RECEIPT.HEADER.LOGO", 1);
  EXPECT_EQ(Current_YValue, 90);
  EXPECT_EQ(g_RectDrawn, 0) << "a picture ends the line's bar";
  PrintSetInverse(0);
  PrintLogo("RECEIPT.HEADER.LOGO", 0);
  EXPECT_EQ(Current_YValue, 90);
  Printout p = Flush(200);

  std::vector<PrintItem> pictures = Kind(p, "picture");
  ASSERT_EQ(pictures.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(pictures[i].x, 192 - 120);
    EXPECT_EQ(pictures[i].y, i == 0 ? 10 : 90);
    EXPECT_EQ(pictures[i].w, 240);
    EXPECT_EQ(pictures[i].h, 80);
    EXPECT_EQ(pictures[i].file, "../images/logo.png");
  }
  PngImage png = p.png();
  // Counting starts below the bar, whose own black would otherwise pass for the logo. At x 72 and
  // 240 wide, the logo covers columns 72 to 311.
  EXPECT_GT(Dark(png, 72, 10 + nFontHeight, 312, 90), 200) << "the logo below the bar";
  EXPECT_EQ(Dark(png, 0, 10 + nFontHeight, 70, 170), 0) << "nothing left of the logo";
  EXPECT_GT(Dark(png, 72, 90, 312, 170), 200);
  EXPECT_EQ(Dark(png, 0, 0, 384, 10), 0) << "the footer logo drew nothing";
}

TEST_F(PrintCanvasTest, a_flush_prints_the_rows_asked_with_the_record_and_returns_to_the_top) {
  PrintText("first\nline \\ end", PRINT_ALIGN_LEFT);
  PrintFeedLine();
  int height = Current_YValue + 68;
  Printout p = Flush(height);
  EXPECT_EQ(Current_YValue, 0);
  EXPECT_EQ(p.png().height, height) << "rows 0 to height-1";
  ASSERT_EQ(p.items.size(), 2u) << ReadFileBytes(p.txt_path);
  // The text holds a newline and a backslash, the two characters that could break a record of one
  // line per item, and must read back unchanged.
  EXPECT_EQ(p.items[0].text, "first\nline \\ end") << "one record line whatever the text holds";
  EXPECT_EQ(p.items[1].kind, "flush");
  EXPECT_EQ(p.items[1].h, height);
  EXPECT_EQ(ReadFileBytes(p.txt_path).back(), '\n');

  // Not cleared: the same rows print again; a cleared canvas starts a new record.
  Printout again = Flush(height);
  EXPECT_GT(Dark(again.png(), 0, 0, 200, height), 20);
  // The first flush used up the record while the pixels stayed, so the text is on the paper again
  // but no text item is listed.
  ASSERT_EQ(again.items.size(), 1u);
  EXPECT_EQ(again.items[0].kind, "flush");

  // With the printer closed nothing comes out, and the position still returns.
  ClosePrinter();
  // A position other than 0, so that the return to the top can be seen. FlushPrintCanvas is called
  // directly because the Flush helper expects a new printout.
  Current_YValue = 120;
  size_t before = Printouts().size();
  FlushPrintCanvas(50);
  EXPECT_EQ(Current_YValue, 0);
  EXPECT_EQ(Printouts().size(), before);
}

}  // namespace
