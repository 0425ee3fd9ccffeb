// The printer: each print_surface becomes home/printer/NNNN.png (384 pixels wide,
// the rows asked for) and NNNN.txt (the canvas's text record); paper out is
// reported and prints nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dfb.h"
#include "png_image.h"
#include "printer.h"
#include "printer_internal.h"
#include "temp_home.h"

namespace {

// Pixels compare as 32-bit values with alpha in the low byte, so opaque black is 0x000000FF and
// not 0.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// A canvas as the application makes it: 500 x 1000, RGB16, white, with a black bar
// across rows 10-19 and a black mark right of the paper's edge.
struct Canvas {
  Canvas() {
    IDirectFB* dfb = dfb_get_directfb();
    DFBSurfaceDescription desc{};
    desc.flags =
        static_cast<DFBSurfaceDescriptionFlags>(DSDESC_CAPS | DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
    desc.caps = DSCAPS_PREMULTIPLIED;
    desc.width = 500;
    desc.height = 1000;
    desc.pixelformat = DSPF_RGB16;
    // A constructor cannot use ASSERT, so a failure here just leaves surface null; SetUp turns
    // that into a test failure before a test body draws or prints.
    if (dfb == nullptr || dfb->CreateSurface(dfb, &desc, &surface) != DFB_OK) return;
    surface->Clear(surface, 0xFF, 0xFF, 0xFF, 0xFF);
    surface->SetColor(surface, 0, 0, 0, 0xFF);
    // Covers columns 0-383 of rows 10-19, so rows 9 and 20 must stay white and both corners, (0,
    // 10) and (383, 19), must be black.
    surface->FillRectangle(surface, 0, 10, 384, 10);
    // Starts at column 384, the first one past the paper. If the 500 columns were squeezed into
    // 384 instead of cut, printed column 383 would come from about canvas column 498, inside this
    // mark, and would no longer be white.
    surface->FillRectangle(surface, 384, 30, 116, 10);
  }
  ~Canvas() {
    if (surface != nullptr) surface->Release(surface);
  }
  IDirectFBSurface* surface = nullptr;
};

class PrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The paper state and the pending text record live outside the fixture, so they are reset here
    // to keep one test from affecting the next.
    pc::set_paper_out(false);
    printer_set_text_record(nullptr);
    handle_ = printer_open("/dev/printer0", 2049);
    ASSERT_GE(handle_, 0);
    ASSERT_NE(canvas_.surface, nullptr);
  }
  void TearDown() override {
    printer_close(handle_);
    pc::set_paper_out(false);
  }
  std::string Printout(const std::string& name) { return home_.path("printer/" + name); }

  // Declared before the canvas, so the temporary home exists first and goes last; the printer
  // handle is opened after both in SetUp and closed in TearDown while both still exist.
  TempHome home_{false};
  Canvas canvas_;
  int handle_ = -1;
};

TEST_F(PrinterDeviceTest, print_surface_saves_the_rows_and_the_text_record) {
  // The 1s here and the 99 below are values the calls must overwrite, so a call that returns 0
  // without filling its output is noticed.
  uint32_t param[5] = {1, 1, 1, 1, 1};
  ASSERT_EQ(printer_get_param(handle_, param), 0);
  EXPECT_EQ(param[0], 384u);
  uint32_t status = 99;
  ASSERT_EQ(printer_get_status(handle_, &status), 0);
  EXPECT_EQ(status, 0u);

  // The record holds multi-byte characters and line ends, and must reach the .txt file byte for
  // byte.
  const char* record = "\xD8\xB1\xD8\xB3\xDB\x8C\xD8\xAF\nline 2\n";
  printer_set_text_record(record);
  ASSERT_EQ(print_surface(handle_, canvas_.surface, 50), 0);
  PngImage first = ReadPng(Printout("0001.png"));
  ASSERT_EQ(first.width, 384);
  ASSERT_EQ(first.height, 50);
  EXPECT_EQ(first.at(0, 9), kWhite);
  EXPECT_EQ(first.at(0, 10), kBlack);
  EXPECT_EQ(first.at(383, 19), kBlack);
  EXPECT_EQ(first.at(0, 20), kWhite);
  EXPECT_EQ(first.at(383, 35), kWhite) << "columns past the paper are not printed";
  EXPECT_EQ(ReadFileBytes(Printout("0001.txt")), record);

  // The record went with its printout; rows past the canvas are not printed.
  ASSERT_EQ(print_surface(handle_, canvas_.surface, 5000), 0);
  // 5000 rows were asked for but the canvas has 1000, so the height is clamped and the call still
  // succeeds.
  EXPECT_EQ(ReadPng(Printout("0002.png")).height, 1000);
  // Existence is checked apart from the content: a printout without a record still gets its .txt
  // file, an empty one.
  EXPECT_TRUE(FileExists(Printout("0002.txt")));
  EXPECT_EQ(ReadFileBytes(Printout("0002.txt")), "");
}

TEST_F(PrinterDeviceTest, numbering_continues_after_the_printouts_already_there) {
  // The next number is one above the highest in use: 41 wins over 7, giving 42. The name
  // 9999-notes.png is not four digits and an extension, so it must not count.
  WriteFileBytes(Printout("0041.png"), "x");
  WriteFileBytes(Printout("0007.txt"), "x");
  WriteFileBytes(Printout("9999-notes.png"), "x");
  ASSERT_EQ(print_surface(handle_, canvas_.surface, 1), 0);
  EXPECT_EQ(ReadPng(Printout("0042.png")).height, 1);
  EXPECT_TRUE(FileExists(Printout("0042.txt")));
}

TEST_F(PrinterDeviceTest, paper_out_is_reported_and_nothing_is_printed) {
  EXPECT_EQ(pc::paper_command("out"), "OK paper out");
  // An empty argument asks for the state without changing it.
  EXPECT_EQ(pc::paper_command(""), "OK paper out");
  uint32_t status = 0;
  ASSERT_EQ(printer_get_status(handle_, &status), 0);
  EXPECT_EQ(status, uint32_t(PRINTER_STATUS_PAPER_OUT));
  // The failed print below uses this record up: the next successful printout has an empty .txt
  // file instead of this text.
  printer_set_text_record("lost with its printout");
  EXPECT_EQ(print_surface(handle_, canvas_.surface, 50), -1);
  EXPECT_FALSE(FileExists(Printout("0001.png")));
  EXPECT_FALSE(FileExists(Printout("0001.txt")));

  EXPECT_EQ(pc::paper_command("in"), "OK paper in");
  ASSERT_EQ(printer_get_status(handle_, &status), 0);
  EXPECT_EQ(status, 0u);
  // The refused print took no number, so this one is still 0001.
  ASSERT_EQ(print_surface(handle_, canvas_.surface, 50), 0);
  EXPECT_EQ(ReadFileBytes(Printout("0001.txt")), "");
  // rfind with position 0 matches only at the start, so this checks that the reply begins with
  // ERR.
  EXPECT_EQ(pc::paper_command("sideways").rfind("ERR", 0), 0u);
}

TEST_F(PrinterDeviceTest, calls_on_a_handle_that_is_not_open_fail) {
  EXPECT_EQ(printer_open("/dev/printer1", 2049), -1);
  EXPECT_EQ(printer_open(nullptr, 2049), -1);
  // The same device may be opened twice; each open gives its own handle, and closing the second
  // leaves handle_ usable.
  int second = printer_open("/dev/printer0", 2049);
  ASSERT_GE(second, 0);
  EXPECT_NE(second, handle_);
  EXPECT_EQ(printer_close(second), 0);
  EXPECT_EQ(printer_close(second), -1);

  uint32_t status = 7;
  uint32_t param[5] = {7, 7, 7, 7, 7};
  // Tries a handle that was never valid and one already closed. The outputs start at 7 and must
  // still hold 7 afterwards, as a failed call writes nothing to them.
  for (int handle : {-1, second}) {
    EXPECT_EQ(printer_get_status(handle, &status), -1);
    EXPECT_EQ(printer_get_param(handle, param), -1);
    EXPECT_EQ(print_surface(handle, canvas_.surface, 10), -1);
  }
  EXPECT_EQ(status, 7u);
  EXPECT_EQ(param[0], 7u);
  // With an open handle, a null surface or zero rows are refused too, and none of the refused
  // prints leaves a 0001.png.
  EXPECT_EQ(print_surface(handle_, nullptr, 10), -1);
  EXPECT_EQ(print_surface(handle_, canvas_.surface, 0), -1);
  EXPECT_FALSE(FileExists(Printout("0001.png")));
}

}  // namespace
