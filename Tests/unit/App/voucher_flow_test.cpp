// The top-up flow in process, up to its PIN entry, against lists written to
// the real store: lists longer than the pictures offer, amounts that are not
// sums of Rials, and the question configured before the PIN. Runs under ASan
// in ./test, where a list read past its end fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TranObj.h"
#include "TransactionFlows.h"
#include "config.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const unsigned char kPinKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

void Put(const std::string& key, const std::string& value) {
  PutCfgData(key.c_str(), value.data(), static_cast<int>(value.size()));
}

// Twenty products of twenty categories each; category 1 of product 1 has amt.
void WriteLists(const std::string& amt) {
  Put("VOUCHER.PRODUCT.COUNT", "20");
  for (int n = 1; n <= 20; ++n) {
    std::string p = "VOUCHER.PRODUCT._" + std::to_string(n);
    Put(p + ".ID", n == 1 ? "0000000000919" : "ID" + std::to_string(n));
    Put(p + ".NAME", "همراه اول");
    Put(p + ".CATEGORY.COUNT", "20");
    for (int m = 1; m <= 20; ++m) {
      std::string c = p + ".CATEGORY._" + std::to_string(m);
      Put(c + ".ID", std::to_string(m));
      Put(c + ".AMT", n == 1 && m == 1 ? amt : "10000");
    }
  }
}

bool FrameHas(const std::string& needle) { return FrameJson().find(needle) != std::string::npos; }

TEST(VoucherFlow, amounts_outside_eleven_digits_are_refused_before_the_pin_and_the_question_follows_its_setting) {
  ScreenHome home;
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", kPinKey, 16), 0);
  Put("TERMINAL.FIRSTPRINT", "0");
  struct Case {
    const char* amt;
    const char* question;  // TRANSACTION.CONFIRMATIONMSG.VOUCHER; nullptr: absent
    bool refused;
    bool asks;
    const char* field4;
  } cases[] = {
      // The question's key is absent until the first case that sets it.
      {"50000", nullptr, false, false, "000000050000"},
      {"123456789012", nullptr, true, false, nullptr},
      {"0", nullptr, true, false, nullptr},
      {"5e4", nullptr, true, false, nullptr},
      {"", nullptr, true, false, nullptr},
      {"00000000050000", "NONE", false, false, "000000050000"},
      {"99999999999", "none", false, false, "099999999999"},
      {"50000", "", false, true, "000000050000"},
      {"50000", "شارژ خریداری شود؟", false, true, "000000050000"},
  };
  bool menus = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amt) + " / " + (c.question ? c.question : "(no question)"));
    WriteLists(c.amt);
    if (c.question) Put("TRANSACTION.CONFIRMATIONMSG.VOUCHER", c.question);
    ClearTranObjects();
    strcpy(g_TranObj.IsoFields.szPan, "6037991234567890");
    g_TranObj.nCardRead = 1;
    int result = -1;
    ScreenThread t([&] { result = DoVoucherPurchase(); });
    t.WaitShown();
    PressKey("1");  // voucher
    if (!FrameHas("mnu_Operator.png")) {
      menus = false;
      t.Join();
      break;
    }
    PressKey("1");  // product 1
    PressKey("1");  // category 1
    bool asked = WaitFrameText("BillAmount.png", 800);
    EXPECT_EQ(asked, c.asks);
    if (asked) PressKey("enter");
    bool pin = WaitFrameText("GetPin_", c.refused ? 1500 : 5000);
    EXPECT_EQ(pin, !c.refused);
    if (pin) PressKey("esc");
    t.Join();
    EXPECT_EQ(result, 22);
    EXPECT_EQ(g_TranObj.TransType, TRANS_VOUCHER);
    if (c.refused) continue;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.field4);
    EXPECT_STREQ(g_TranObj.szProductId, "0000000000919");
    EXPECT_STREQ(g_TranObj.szCategoryId, "1");
    EXPECT_EQ(g_TranObj.nVoucherCount, 1);
    if (strcmp(c.field4, "000000050000") == 0) {
      EXPECT_STREQ(g_TranObj.szCategoryText, "50,000 ریال");
    }
  }
  EXPECT_TRUE(menus) << "the operator menu was not drawn";
}

}  // namespace
