// The header every printout starts with: the PSP name right, then the two
// merchant lines side by side when their widths in the screen's yekan 28 add up
// to less than 371 pixels, else centred one under the other; host-stored (Iran
// System) and provisioned (UTF-8) lines print alike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "QELUIDisplay.h"
#include "ReceiptHeader.h"
#include "config.h"
#include "printer.h"
#include "receipt_home.h"

namespace {

class ReceiptHeader : public ::testing::Test {
 protected:
  Printout PrintHeader(const std::string& ln1, const std::string& ln2) {
    PutCfgData("RECEIPT.HEADER.LN1", ln1.data(), static_cast<int>(ln1.size()));
    PutCfgData("RECEIPT.HEADER.LN2", ln2.data(), static_cast<int>(ln2.size()));
    size_t before = home_.Printouts().size();
    OpenPrinter(1);
    printer_get_param(ifd, param);
    PrintClearCanvas(PRINT_COLOR_WHITE);
    PrintReceiptHeader();
    FlushPrintCanvas(Current_YValue);
    ClosePrinter();
    std::vector<Printout> made = home_.PrintoutsFrom(before);
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? Printout{} : made.back();
  }
  static int Width(const std::string& text) {
    IDirectFBFont* font = DispLoadFont("../fonts/yekan.ttf", 28);
    int w = 0;
    if (font != nullptr) font->GetStringWidth(font, text.c_str(), -1, &w);
    return w;
  }
  ReceiptHome home_;
};

TEST_F(ReceiptHeader, lines_share_one_line_below_371_pixels_together) {
  PutCfgData("TERMINAL.PSP", "شاپرک", std::strlen("شاپرک"));
  // Two lines whose widths add up to exactly 370 and to exactly 371: the first
  // line fixed, the second filled out letter by letter.
  const std::string ln1 = "فروشگاه نمونه";
  std::string sum370, sum371;
  for (int alefs = 0; alefs < 12 && (sum370.empty() || sum371.empty()); ++alefs)
    for (int dots = 0; dots < 12; ++dots) {
      std::string ln2 = "تهران";
      for (int i = 0; i < alefs; ++i) ln2 += "ا";
      for (int i = 0; i < dots; ++i) ln2 += ".";
      if (ln2.size() > 40) continue;
      int sum = Width(ln1) + Width(ln2);
      if (sum == 370 && sum370.empty()) sum370 = ln2;
      if (sum == 371 && sum371.empty()) sum371 = ln2;
    }
  ASSERT_FALSE(sum370.empty() || sum371.empty()) << "no second line of the wanted width";

  Printout one = PrintHeader(ln1, sum370);
  const PrintItem* psp = FindText(one, Visual("شاپرک"));
  const PrintItem* a = FindText(one, Visual(ln1));
  const PrintItem* b = FindText(one, Visual(sum370));
  ASSERT_TRUE(psp && a && b);
  EXPECT_EQ(psp->flags, 6);
  EXPECT_EQ(a->y, b->y) << "370 pixels: one line";
  EXPECT_EQ(a->flags, 6) << "the first line right";
  EXPECT_EQ(b->flags, 4) << "the second left";
  EXPECT_EQ(FlushHeight(one), 2 * ReceiptFontHeight(PRINT_FONT_YEKAN, 27));

  Printout two = PrintHeader(ln1, sum371);
  a = FindText(two, Visual(ln1));
  b = FindText(two, Visual(sum371));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->flags, 5);
  EXPECT_EQ(b->flags, 5);
  EXPECT_EQ(b->y - a->y, ReceiptFontHeight(PRINT_FONT_YEKAN, 27)) << "371 pixels: two centred lines";
  for (const PrintItem& item : two.items) {
    if (item.kind != "text") continue;
    EXPECT_EQ(item.family + std::to_string(item.size), "yekan27") << item.text;
  }
}

TEST_F(ReceiptHeader, host_stored_and_provisioned_lines_print_as_text) {
  // As the parameter download stores tag 50: 40 Iran System bytes, zero-padded,
  // in visual order: 0x93 0xF9 is "به".
  std::string stored(40, '\0');
  stored[0] = '\x93';
  stored[1] = '\xF9';
  Printout p = PrintHeader(stored, "فروشگاه نمونه");
  EXPECT_TRUE(DrewFarsi(p, "\xEF\xBA\x91\xEF\xBB\xAA")) << "the shaped letters of the stored bytes";
  EXPECT_TRUE(DrewFarsi(p, "فروشگاه نمونه")) << "UTF-8 prints as it is";
}

}  // namespace
