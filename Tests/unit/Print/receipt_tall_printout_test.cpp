// A receipt taller than the canvas: with yekan drawn by the tall titr face (50
// rows at 27 pixels), a failed purchase with two header lines and six footers
// runs past row 999. Every line still reaches the paper: each text of the
// record lies wholly inside the rows printed, and its rows hold ink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "PacketExchange.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "TransReceipt.h"
#include "config.h"
#include "receipt_home.h"
#include "temp_home.h"

namespace {

// Turns the family name kept in a print item into the constant ReceiptFontHeight takes. A name
// other than the first three is measured as code128.
int FamilyOf(const std::string& name) {
  if (name == "yekan") return PRINT_FONT_YEKAN;
  if (name == "titr") return PRINT_FONT_TITR;
  if (name == "courbd") return PRINT_FONT_COURBD;
  return PRINT_FONT_CODE128;
}

TEST(ReceiptTallPrintout, a_failed_purchase_in_a_tall_yekan_loses_no_line) {
  ReceiptHome home(1, [](TempHome& h) {
    std::string yekan = h.path("fonts/yekan.ttf");
    std::string titr = h.path("fonts/titr.ttf");
    char target[4096] = {0};
    // readlink writes no terminator, so the zeroed buffer and the size less one keep target a
    // proper string for symlink.
    ASSERT_GT(readlink(titr.c_str(), target, sizeof target - 1), 0);
    // symlink fails when the name already exists, so the old yekan entry has to go first.
    unlink(yekan.c_str());
    ASSERT_EQ(symlink(target, yekan.c_str()), 0);
  });
  // Proves the swap took effect. With the usual yekan the lines would be lower and the receipt
  // might fit the canvas, leaving the case untested.
  ASSERT_EQ(ReceiptFontHeight(PRINT_FONT_YEKAN, 27), 50) << "yekan is drawn by titr";
  PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
  const char* ln1 = "فروشگاه بزرگ نمونه";
  const char* ln2 = "تهران خیابان انقلاب";
  PutCfgData("RECEIPT.HEADER.LN1", ln1, std::strlen(ln1));
  PutCfgData("RECEIPT.HEADER.LN2", ln2, std::strlen(ln2));
  PutCfgData("TERMINAL.PSP", "شاپرک", std::strlen("شاپرک"));
  std::vector<std::string> footers;
  for (int n = 1; n <= 6; ++n) {
    footers.push_back("footer line " + std::to_string(n));
    PutCfgData(("RECEIPT.FOOTER.LN" + std::to_string(n)).c_str(), footers.back().c_str(), footers.back().size());
  }

  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  t.bRespRecv = 0;
  std::memcpy(t.szResultCode, "-3", 2);
  ASSERT_EQ(Journal_Insert(JOURNAL_REVERSAL, &t), 1);
  ResetPrintState();
  g_TranObj = t;
  PrintTransReceipt(COMM_NO_REPLY);

  std::vector<Printout> printouts = home.Printouts();
  ASSERT_FALSE(printouts.empty());
  std::vector<std::string> texts;
  int tallest = 0;
  for (const Printout& p : printouts) {
    PngImage png = p.png();
    ASSERT_FALSE(png.empty());
    tallest = std::max(tallest, png.height);
    for (const PrintItem& item : p.items) {
      if (item.kind != "text") continue;
      texts.push_back(item.text);
      // Each line is measured with its own family and size, because the printout mixes faces of
      // different heights.
      int h = ReceiptFontHeight(FamilyOf(item.family), item.size);
      SCOPED_TRACE("printout " + std::to_string(p.number) + " text at y " + std::to_string(item.y) + ": " + item.text);
      EXPECT_GE(item.y, 0);
      EXPECT_LE(item.y + h, png.height) << "the line is cut off";
      // An empty text has no ink to find, and a line past the bottom has rows outside the image,
      // so neither is scanned.
      if (item.text.empty() || item.y + h > png.height) continue;
      int ink = 0;
      // Counts pixels that differ from opaque white over the full width of the line's rows, so ink
      // of another text on the same rows counts too.
      for (int y = item.y; y < item.y + h; ++y)
        for (int x = 0; x < png.width; ++x) ink += png.at(x, y) != 0xFFFFFFFF;
      EXPECT_GT(ink, 0) << "nothing of the line reached the paper";
    }
  }
  // One printout must itself be over 1000 rows high. With two, the 1000 added for the first
  // already passes the limit, so a receipt split over several printouts is accepted as well.
  EXPECT_GT(tallest + (printouts.size() - 1) * 1000, 1000u) << "the receipt is taller than the canvas";
  auto has = [&](const std::string& text) {
    for (const std::string& s : texts)
      if (s == text) return true;
    return false;
  };
  // The print record holds Farsi in visual order, so each logical text goes through Visual before
  // the exact comparison.
  for (const char* farsi :
       {"شاپرک", ln1, ln2, "خرید-رسید مشتری", "شماره پایانه", "شماره پذیرنده", "کد کارتخوان", "بانک نمونه",
        "مرجع/پیگیری", "تراکنش نا معتبر است", "در صورت کسر وجه از حساب", "000-00000000تماس بگیرید", "مرکز تماس"})
    EXPECT_TRUE(has(Visual(farsi))) << farsi;
  for (const std::string& f : footers) EXPECT_TRUE(has(f)) << f;
  EXPECT_TRUE(has("------------------------------"));
  EXPECT_TRUE(has("021-00000000"));
  EXPECT_TRUE(has("123/456789012345"));
}

}  // namespace
