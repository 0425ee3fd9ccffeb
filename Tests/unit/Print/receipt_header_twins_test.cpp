// The merchant header lines of each release on the PC printer: the earlier
// release lays them out by the byte length of the texts printed (more than 45
// bytes: two centred lines; 35 to 45: "LN1 - LN2" in yekan 23; up to 34: in
// yekan 27), QELPOS by their widths in yekan 28; either reads lines stored by
// the other (Iran System bytes or shaped UTF-8) as the same letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "QELUIDisplay.h"
#include "ReceiptHeader.h"
#include "ReleaseName.h"
#include "config.h"
#include "printer.h"
#include "receipt_home.h"

namespace {

bool Legacy() { return std::string(ReleaseName()) == "QELPOS-legacy"; }

const char* const kPsp = "شاپرک";
// Printed after the header: the font the header leaves.
const char* const kAfter = "after";

// A Farsi text of exactly `bytes` bytes: two-byte letters, with one space in
// the middle when the count is odd; `first` picks the letter it starts with, so
// that two lines of one length differ.
std::string Line(size_t bytes, size_t first = 0) {
  std::string s;
  const char* letters[] = {"ف", "ر", "و", "ش", "گ", "ا", "ه"};
  for (size_t i = 0; s.size() + 2 <= bytes; ++i) {
    if (bytes % 2 == 1 && i == 2) s += " ";
    s += letters[(first + i) % 7];
  }
  if (s.size() < bytes) s += " ";
  return s;
}

class ReceiptHeaderTwins : public ::testing::Test {
 protected:
  // The header of ln1 and ln2 as stored, then kAfter: the text items after the PSP.
  std::vector<PrintItem> Lines(const std::string& ln1, const std::string& ln2) {
    PutCfgData("TERMINAL.PSP", kPsp, (int)std::string(kPsp).size());
    PutCfgData("RECEIPT.HEADER.LN1", ln1.data(), (int)ln1.size());
    PutCfgData("RECEIPT.HEADER.LN2", ln2.data(), (int)ln2.size());
    size_t before = home_.Printouts().size();
    testing::internal::CaptureStdout();
    OpenPrinter(1);
    printer_get_param(ifd, param);
    PrintClearCanvas(PRINT_COLOR_WHITE);
    PrintReceiptHeader();
    PrintText(kAfter, PRINT_ALIGN_LEFT);
    PrintFeedLine();
    FlushPrintCanvas(Current_YValue);
    ClosePrinter();
    testing::internal::GetCapturedStdout();
    std::vector<Printout> made = home_.PrintoutsFrom(before);
    EXPECT_EQ(made.size(), 1u);
    std::vector<PrintItem> out;
    if (made.empty()) return out;
    for (const PrintItem& i : made.back().items)
      if (i.kind == "text") out.push_back(i);
    EXPECT_GE(out.size(), 2u);
    if (out.size() < 2) return out;
    EXPECT_EQ(out.front().text, Visual(kPsp));
    EXPECT_EQ(out.front().family + std::to_string(out.front().size), "yekan27");
    EXPECT_EQ(out.back().text, kAfter);
    EXPECT_EQ(out.back().family + std::to_string(out.back().size), "yekan27") << "the header leaves yekan 27";
    return std::vector<PrintItem>(out.begin() + 1, out.end() - 1);
  }
  static int Width(const std::string& text) {
    IDirectFBFont* font = DispLoadFont("../fonts/yekan.ttf", 28);
    int w = 0;
    if (font != nullptr && !text.empty()) font->GetStringWidth(font, text.c_str(), -1, &w);
    return w;
  }
  ReceiptHome home_;
};

TEST_F(ReceiptHeaderTwins, header_lines_laid_out_by_byte_count_in_the_earlier_release_by_width_in_qelpos) {
  enum Layout { kJoined27, kJoined23, kTwoLines };
  struct Case {
    size_t ln1, ln2;
    Layout legacy;
  } cases[] = {
      {17, 17, kJoined27}, {17, 18, kJoined23}, {20, 24, kJoined23}, {20, 25, kJoined23}, {20, 26, kTwoLines},
      {10, 10, kJoined27}, {30, 0, kJoined27},  {0, 40, kJoined23},  {0, 50, kTwoLines},
  };
  for (const Case& c : cases) {
    const std::string ln1 = Line(c.ln1), ln2 = Line(c.ln2, 3);
    ASSERT_EQ(ln1.size(), c.ln1);
    ASSERT_EQ(ln2.size(), c.ln2);
    SCOPED_TRACE(std::to_string(c.ln1) + "+" + std::to_string(c.ln2));
    std::vector<PrintItem> t = Lines(ln1, ln2);
    if (Legacy()) {
      if (c.legacy == kTwoLines) {
        // An empty line is an empty text, on a line of its own.
        ASSERT_EQ(PrintedTexts(t), (std::vector<std::string>{Visual(ln1), Visual(ln2)}));
        for (const PrintItem& i : t) {
          EXPECT_EQ(i.flags, 5) << "centred";
          EXPECT_EQ(i.family + std::to_string(i.size), "yekan27");
        }
        EXPECT_EQ(t.back().y - t.front().y, ReceiptFontHeight(PRINT_FONT_YEKAN, 27));
      } else {
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].text, Visual(ln1 + " - " + ln2)) << "the joined line by fribidi (right to left)";
        EXPECT_EQ(t[0].flags, 5);
        EXPECT_EQ(t[0].family, "yekan");
        EXPECT_EQ(t[0].size, c.legacy == kJoined23 ? 23 : 27);
      }
    } else {
      bool oneLine = Width(ln1) + Width(ln2) < 371;
      if (oneLine) {
        // LN1 right, LN2 left (an empty one draws nothing).
        for (const PrintItem& i : t) EXPECT_EQ(i.flags, i.text == Visual(ln1) ? 6 : 4);
      } else {
        for (const PrintItem& i : t) EXPECT_EQ(i.flags, 5);
      }
      for (const PrintItem& i : t) EXPECT_EQ(i.family + std::to_string(i.size), "yekan27");
    }
  }
}

TEST_F(ReceiptHeaderTwins, the_byte_counts_are_those_of_the_printed_text_cut_to_whole_letters) {
  if (!Legacy()) GTEST_SKIP() << "QELPOS measures widths";
  // As QELPOS stores tag 50 "93F9": 40 bytes in the store, "ﺑﻪ" (6 bytes) printed.
  const std::string hostStored = std::string("\x93\xF9", 2) + std::string(38, '\0');
  const std::string shaped = "\xEF\xBA\x91\xEF\xBB\xAA";
  std::vector<PrintItem> t = Lines(hostStored, Line(30));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, Visual(shaped + " - " + Line(30)));
  EXPECT_EQ(t[0].size, 23) << "6 + 30 bytes printed";

  // LN1 is read into 64 bytes, LN2 into 250: a longer line prints its first
  // whole letters (the odd space in front puts each cut inside a letter).
  const std::string long1 = " " + Line(80), long2 = " " + Line(300);
  t = Lines(long1, long2);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, Visual(long1.substr(0, 63)));
  // The second line is put into visual order in pieces of what the conversion
  // takes, so its letters are counted: the space and 124 letters.
  size_t characters = 0;
  for (unsigned char c : t[1].text) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 125u);
}

TEST_F(ReceiptHeaderTwins, a_line_left_by_either_release_prints_the_same_letters) {
  const std::string shaped = "\xEF\xBA\x91\xEF\xBB\xAA";
  const std::string stored[] = {std::string("\x93\xF9", 2) + std::string(38, '\0'), shaped};
  for (const std::string& ln1 : stored) {
    SCOPED_TRACE(ln1.size());
    std::vector<std::string> texts = PrintedTexts(Lines(ln1, Line(10)));
    // QELPOS draws LN2 left first, then LN1 right.
    std::vector<std::string> want = Legacy() ? std::vector<std::string>{Visual(shaped + " - " + Line(10))}
                                             : std::vector<std::string>{Visual(Line(10)), Visual(shaped)};
    EXPECT_EQ(texts, want);
  }
}

}  // namespace
