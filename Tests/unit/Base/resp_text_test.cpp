// Farsi texts of response codes on the receipt (ConvRespCode) and the response
// screen (RespCodeToText), bank names, transaction type and result texts.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "RespText.h"
#include "TranObj.h"

namespace {

// Runs response codes through ConvRespCode and RespCodeToText and compares the texts byte for
// byte, then does the same for bank names, transaction type names and result texts. Receipt and
// Screen each copy the code into three bytes with CodeCopy, fill the output buffer with known
// content, make the call and return the buffer as a string. Receipt also hands back what was
// printed. The table test and the sweep over 0 to 999 go through these two helpers, while the
// remaining tests call the functions directly.
const char kUntouched[] = "untouched";

struct RespCase {
  const char* code;
  const char* receipt;  // ConvRespCode
  bool printsCode;      // ConvRespCode also prints "szRespCode3:<code> \n"
  const char* screen;   // RespCodeToText; kUntouched: buffer left as it was
};

// The code as callers pass it: a 3-byte copy of the record's result code, with
// no terminator when all three bytes are used.
struct CodeCopy {
  explicit CodeCopy(const char* code) {
    memset(bytes, 0, sizeof bytes);
    // The length stops at the terminator or at three bytes: "51" leaves the last byte zero, ""
    // leaves all three zero, and "120" fills them all.
    memcpy(bytes, code, strnlen(code, sizeof bytes));
  }
  char bytes[3];
};

std::string Receipt(const char* code, std::string* printed) {
  char out[RESP_TEXT_SIZE];
  // The fill holds no zero byte, so the returned string ends in the right place only if
  // ConvRespCode wrote its own terminator.
  memset(out, 'Z', sizeof out);
  CodeCopy copy(code);
  testing::internal::CaptureStdout();
  ConvRespCode(copy.bytes, out);
  *printed = testing::internal::GetCapturedStdout();
  return out;
}

std::string Screen(const char* code) {
  char out[RESP_TEXT_SIZE];
  // Seeding the buffer makes "nothing written" visible: "00" must return this word, whereas an
  // emptied buffer would return "".
  strcpy(out, kUntouched);
  CodeCopy copy(code);
  RespCodeToText(copy.bytes, out);
  return out;
}

TEST(RespText, receipt_and_screen_texts_of_each_code) {
  // Codes compare by value but print as given: "023" gets the text of 23 and ends in "023". A
  // minus sign rules out success even for "-0".
  const RespCase cases[] = {
      {"51", "موجودی کافی نیست 51", false, "موجودی کافی نیست"},
      {"06", "خطای 06", true, "06"},
      {"00", "عملیات موفق", false, kUntouched},
      {"0", "عملیات موفق", false, kUntouched},
      {"", "عملیات ناموفق", false, "عملیات ناموفق"},
      {"58", "عملیات ناموفق 58", false, "پایانه مجاز نمی باشد"},
      {"57", "تراکنش نا معتبر 57", false, "تراکنش نامعتبر 57"},
      {"-1", "عملیات ناموفق", false, "عملیات ناموفق"},
      {"-0", "عملیات ناموفق", false, "عملیات ناموفق"},
      {"90", "عملیات ناموفق 90", false, "عملیات ناموفق"},
      {"96", "خطای 96", true, "عملیات ناموفق"},
      {"99", "خطای 99", true, "عملیات ناموفق"},
      {"23", "کارمزد ارسالی پذیرنده غیر قابل قبول است 23", false, "کارمزد غیر قابل قبول است"},
      {"38", "دفعات ورود رمزغلر بیش از حدمجاز است 38", false, "کارت مسدود شد"},
      {"31", "پذیرنده  پشتیبانی نمی شود 31", false, "پذیرنده  پشتیبانی نمی شود"},
      {"65", "کارت مسدود شد 65", false, "تعداد  تراکنش بیش از حد"},
      {"61", "مبلغ بیش از حد مجاز 61", false, "مبلغ تراکنش بیش از حد مجاز"},
      {"91", "عدم پاسخ از سوئیچ صادر کننده 91", false, "عدم پاسخ از سوئیچ صادر کننده"},
      {"16", "خطای 16", true, "پایانه غیر فعال است"},
      {"120", "خطای 120", true, "120"},
      {"023", "کارمزد ارسالی پذیرنده غیر قابل قبول است 023", false, "کارمزد غیر قابل قبول است"},
      // Not numbers: never success, never a listed code.
      {"A0", "خطای A0", true, "A0"},
      {"5A", "خطای 5A", true, "5A"},
      {" 5", "خطای  5", true, " 5"},
      {"-", "خطای -", true, "-"},
      {"-A", "خطای -A", true, "-A"},
  };
  for (const RespCase& c : cases) {
    SCOPED_TRACE(std::string("code \"") + c.code + "\"");
    std::string printed;
    EXPECT_EQ(Receipt(c.code, &printed), c.receipt);
    // The first line is expected for every code; "06" adds a second one, "szRespCode3:06 \n".
    std::string expectedPrint = "ConvRespCode 2\n";
    if (c.printsCode) expectedPrint += std::string("szRespCode3:") + c.code + " \n";
    EXPECT_EQ(printed, expectedPrint);
    EXPECT_EQ(Screen(c.code), c.screen);
  }
}

TEST(RespText, only_the_first_three_characters_of_a_code_are_read) {
  char out[RESP_TEXT_SIZE];
  testing::internal::CaptureStdout();
  // Only "051" is read, which selects the text of 51 and is appended with its leading zero.
  ConvRespCode("0512", out);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(out, "موجودی کافی نیست 051");
  strcpy(out, kUntouched);
  RespCodeToText("0000", out);
  EXPECT_STREQ(out, kUntouched);
  RespCodeToText("1209", out);
  EXPECT_STREQ(out, "120");
}

TEST(RespText, longest_result_is_the_receipt_text_of_code_23) {
  size_t longest = 0;
  std::string longestCode;
  for (int v = 0; v <= 999; v++) {
    char code[4];
    // Values below 100 take two digits, so 7 becomes "07"; 999 with its terminator just fills the
    // four bytes.
    snprintf(code, sizeof code, v < 100 ? "%02d" : "%d", v);
    std::string printed;
    std::string receipt = Receipt(code, &printed);
    std::string screen = Screen(code);
    // Sizes are bytes, not letters: the text for 23 has 33 two-byte letters, seven spaces and two
    // digits, which makes 75.
    if (receipt.size() > longest) {
      longest = receipt.size();
      longestCode = code;
    }
    EXPECT_LE(screen.size(), 75u) << code;
  }
  EXPECT_EQ(longest, 75u);
  EXPECT_EQ(longestCode, "23");
  std::string printed;
  // The sweep never forms "023". Its extra digit gives 76 bytes, so with the terminator the text
  // fills the buffer exactly.
  EXPECT_EQ(Receipt("023", &printed).size(), RESP_TEXT_SIZE - 1u);
}

TEST(RespText, bank_names_by_code_and_empty_for_unknown_codes) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {
      {10, "مرکزی"}, {17, "ملی"}, {22, "توسعه تعاون"}, {52, "سپه(قوامین)"}, {95, "ایران و ونزولا"}, {23, ""}, {0, ""},
      {-17, ""},     {96, ""},
  };
  for (const auto& c : cases) {
    char out[64];
    memset(out, 'Z', sizeof out);
    // Keeps the string comparison inside the array even if no terminator is written.
    out[63] = '\0';
    GetBankName(c.code, out);
    EXPECT_STREQ(out, c.name) << c.code;
    if (c.name[0] == '\0') {
      // An unknown code must zero exactly the first four bytes; the fifth still holds the fill.
      EXPECT_EQ(memcmp(out, "\0\0\0\0Z", 5), 0) << c.code;
    }
  }
}

TEST(RespText, transaction_type_names_and_result_texts) {
  EXPECT_STREQ(GetTranTypeName(TRANS_PURCHASE), "خرید");
  EXPECT_STREQ(GetTranTypeName(TRANS_CLUB_PURCHASE), "خرید");
  EXPECT_STREQ(GetTranTypeName(TRANS_PURCHASE_BY_ID), "خرید با شناسه");
  EXPECT_STREQ(GetTranTypeName(TRANS_BILL), "پرداخت قبض");
  EXPECT_STREQ(GetTranTypeName(TRANS_TOPUP), "شارژ مستقیم");
  // The pointer is kept across the next call, which empties the text behind it, so a caller that
  // still needs a name must copy it first.
  const char* buffer = GetTranTypeName(TRANS_QR_PURCHASE);
  EXPECT_STREQ(buffer, "خرید کیو آر");
  EXPECT_EQ(GetTranTypeName(TRANS_PURCHASE_REVERSAL), buffer);  // one buffer, emptied for an unnamed type
  EXPECT_STREQ(buffer, "");

  const struct {
    int32_t code;
    const char* text;
  } results[] = {
      {0, "تراکنش موفق"}, {9, "خطای تراکنش اصلاحیه"}, {22, "خطای مک"},    {10, "سایر خطاها"},
      {23, "سایر خطاها"}, {256 + 14, "خطای کلید"},    {-1, "سایر خطاها"},
  };
  // 256 + 14 has the low byte 14 and expects a text of its own, while -1, with the low byte 255,
  // expects the same fallback as 10 and 23.
  for (const auto& r : results) {
    char out[64];
    GetTransResultText(r.code, out);
    EXPECT_STREQ(out, r.text) << r.code;
  }
}

}  // namespace
