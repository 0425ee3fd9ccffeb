// Mod-11 check digits of bill and payment identifiers, the amount carried by a
// payment identifier, and the weighted mod-11 check.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "CheckDigits.h"

namespace {

// Runs bill and payment identifiers through the check-digit functions and compares their verdicts,
// the amount derived from a payment identifier and the text printed on the way. The checks print
// to standard output, so this wrapper and the next one capture and drop that text before the
// caller compares the result. GoogleTest allows one capture of standard output at a time, so the
// test of the printed text calls the check directly instead of through a wrapper.
int QuietCheckBillId(const char* id) {
  testing::internal::CaptureStdout();
  int r = CheckBillId(id);
  testing::internal::GetCapturedStdout();
  return r;
}

int QuietCheckPair(const char* bill, const char* pay) {
  testing::internal::CaptureStdout();
  int r = CheckBillPaymentId(bill, pay);
  testing::internal::GetCapturedStdout();
  return r;
}

// The expected digits fit weights 2 to 7 repeated from the right. For "12343" the body 1234 gives
// 4*2 + 3*3 + 2*4 + 1*5 = 30, remainder 8, so the check digit is 11 - 8 = 3.
TEST(CheckDigits, bill_identifier_check_digit) {
  const struct {
    const char* id;
    int valid;
  } cases[] = {
      {"1117753200140", 1},  // remainder 0 expects 0
      {"1117753200141", 0},
      {"1117753200142", 0},
      {"1000000000080", 1},  // remainder 1 expects 0
      {"1000000000081", 0},
      {"1000000000020", 1},
      {"12343", 1},  // shortest checked length: 11 - 8
      {"12344", 0},
      {"1234", 0},  // 4 characters: not checked
      {"", 0},
      {"111775320A140", 0},  // a letter never counts as a digit
      {"1117753200 40", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QuietCheckBillId(c.id), c.valid) << c.id;
}

TEST(CheckDigits, bill_check_prints_the_identifier_and_its_digits) {
  testing::internal::CaptureStdout();
  CheckBillId("1117753200140");
  CheckBillId("1234");
  // The blanks before the line ends count. The four-character identifier prints its first line
  // only, as it is turned down before its digits are split off.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "peBillNoChecking:1117753200140 \n"
            "szDigit:111775320014 , i_lpszBillId:1117753200140 \n"
            "peBillNoChecking:1234 \n");
}

TEST(CheckDigits, payment_identifier_checks_bill_and_payment_joined_without_leading_zeros) {
  EXPECT_EQ(QuietCheckPair("1117753200140", "12070160"), 1);
  EXPECT_EQ(QuietCheckPair("1117753200140", "00012070160"), 1);
  EXPECT_EQ(QuietCheckPair("0001117753200140", "12070160"), 1);
  EXPECT_EQ(QuietCheckPair("1117753200140", "12070161"), 0);
  EXPECT_EQ(QuietCheckPair("1117753200141", "12070160"), 0);
  EXPECT_EQ(QuietCheckPair("", ""), 0);
  // Joined, these make 80 digits, which must be refused.
  std::string longBill(40, '1');
  EXPECT_EQ(QuietCheckPair(longBill.c_str(), longBill.c_str()), 0);
}

TEST(CheckDigits, amount_of_a_payment_identifier_of_6_to_13_characters) {
  // The last five characters are dropped and "000" is appended: 12070160 becomes 120, then 120000.
  const struct {
    const char* payId;
    int result;
    const char* amount;
  } cases[] = {
      {"12070160", 1, "120000"},
      {"00012070160", 1, "000120000"},      // leading zeros are kept
      {"0001250012345", 1, "00012500000"},  // 13 characters: the longest
      {"123456", 1, "1000"},                // 6 characters: the shortest
      {"12345", 0, ""},
      {"12345678901234", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    char out[12];  // the longest amount and its terminator
    // The filler exposes a refused identifier that leaves the output untouched; it must become an
    // empty string.
    memset(out, 'Z', sizeof out);
    EXPECT_EQ(BillAmountFromPaymentId(c.payId, out), c.result) << c.payId;
    EXPECT_STREQ(out, c.amount) << c.payId;
  }
}

TEST(CheckDigits, weighted_mod11_by_type_and_length) {
  // Type 1 checks the last character, type 2 the one before it. Lengths of 6 to 26 pass, and
  // failure is -1, not 0, so the result must not be used as a plain truth value.
  const struct {
    const char* text;
    int type;
    int result;
  } cases[] = {
      {"1117753200140", 1, 1},
      {"1117753200141", 1, -1},
      {"11177532001409", 2, 1},  // the last character is ignored
      {"11177532001419", 2, -1},
      {"12343", 1, -1},                        // 5 characters
      {"123439", 1, 1},                        // 6 characters: 11 - 2
      {"00000000000000000000000000", 1, 1},    // 26
      {"000000000000000000000000000", 1, -1},  // 27
      {"1117753200140", 3, -1},
      {"1117753200140", 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckMod11Weighted(c.text, c.type), c.result) << c.text << " type " << c.type;
}

}  // namespace
