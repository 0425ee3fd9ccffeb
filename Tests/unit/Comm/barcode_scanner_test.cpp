// The barcode scanner read as keys: a bill barcode of 26 characters and a
// carriage return into its two identifiers; scans that fail (too short, Esc,
// time-out, too long); keys of the keypad above 0xFF ignored and only a
// carriage return ending the scan; the bill payment started from a scan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BarcodeScanner.h"
#include "DebugLog.h"
#include "TranObj.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"

namespace {

// The scanner "types" text: each character as its key code, then the keys given.
std::string Typed(const std::string& text, const std::string& after = "enter") {
  std::string keys;
  for (unsigned char c : text) keys += std::to_string(int(c)) + " ";
  return keys + after;
}

class BarcodeScanner : public ::testing::Test {
 protected:
  void SetUp() override { LogInit("QELPOS", -1); }
  ScreenHome screen_{100};  // the 25 s of a scan pass in 0.25 s
};

TEST_F(BarcodeScanner, scans_give_the_two_identifiers_or_fail_leaving_the_buffers) {
  const std::string bill = "1234567890123";
  struct Case {
    const char* what;
    std::string keys;
    int result;
    const char* billId;
    const char* paymentId;
  } cases[] = {
      {"26 digits and CR", Typed(bill + "0000000045678"), 1, "1234567890123", "45678"},
      {"keys above 0xFF between the digits", "up " + Typed(bill, "down") + " " + Typed("0000000000090"), 1,
       "1234567890123", "90"},
      {"'-' and 'M' do not end the scan",
       Typed("12-M567890123"
             "0000000000001"),
       1, "12-M567890123", "1"},
      {"a short payment part", Typed(bill + "07"), 1, "1234567890123", "7"},
      {"4 characters", Typed("1234"), 1, "1234", ""},
      {"3 characters and Enter", Typed("123"), 0, "keep", "keep"},
      {"Esc", Typed("12345", "esc"), 0, "keep", "keep"},
      {"no carriage return: time-out", Typed("12345", "up"), 0, "keep", "keep"},
      {"200 keys: longer than the scan holds", Typed(std::string(200, '7')), 0, "keep", "keep"},
  };
  for (const Case& c : cases) {
    kbFlush();
    ASSERT_EQ(pc::control_dispatch("key " + c.keys), "OK") << c.what;
    char billId[BARCODE_ID_SIZE] = "keep";
    char paymentId[BARCODE_ID_SIZE] = "keep";
    EXPECT_EQ(ScanBillBarcode(billId, paymentId), c.result) << c.what;
    EXPECT_STREQ(billId, c.billId) << c.what;
    EXPECT_STREQ(paymentId, c.paymentId) << c.what;
  }
}

TEST_F(BarcodeScanner, a_scan_and_pay_keeps_the_bill_payment_and_its_identifiers) {
  std::memset(&g_TranObj, 0, sizeof g_TranObj);
  std::strcpy(g_TranObj.IsoFields.szPan, "6037991234567890");
  g_TranObj.TransType = TRANS_BILL;
  kbFlush();
  ASSERT_EQ(pc::control_dispatch("key " + Typed("98765432101230000000012345")), "OK");
  EXPECT_EQ(ScanBillBarcodeAndPay(), 1);
  EXPECT_EQ(TransTypeMenu, TRANS_BILL_CHOSEN);
  EXPECT_EQ(g_TranObj.TransType, TRANS_BILL_CHOSEN);
  EXPECT_STREQ(g_TranObj.szBillId, "9876543210123");
  EXPECT_STREQ(g_TranObj.szPaymentId, "12345");
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "") << "the record was cleared first";

  // A scan given up changes nothing.
  std::strcpy(g_TranObj.szBillId, "kept");
  kbFlush();
  ASSERT_EQ(pc::control_dispatch("key esc"), "OK");
  EXPECT_EQ(ScanBillBarcodeAndPay(), 0);
  EXPECT_STREQ(g_TranObj.szBillId, "kept");
}

}  // namespace
