// Service access codes: the truncated HMAC against the RFC 6238 SHA-256 vectors,
// the daily code as the support tool (the real termctl) computes it accepted in
// its hour on its terminal only, the 5-digit code and its check digit.
#include <gtest/gtest.h>

#include <stdio.h>

#include <cstring>
#include <string>

#include "Calendar.h"
#include "ServiceCodes.h"
#include "config.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace {

// What the support tool prints for these arguments ("" when it fails).
std::string Termctl(const TempHome& home, const std::string& args) {
  // The tool is pointed at the test's own home, so both sides work from the same key files. The
  // shell splits args into separate arguments.
  std::string cmd = BuildDir() + "/Tools/termctl/termctl --home " + home.root() + " service-code " + args;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return "";
  char line[64] = {0};
  // Only the first line of output is used, up to 63 characters; no output gives an empty string,
  // which the callers' length assertions catch.
  if (fgets(line, sizeof line, p) == nullptr) line[0] = 0;
  pclose(p);
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Replaces the whole identity file. Tests call it again halfway through to turn the same home into
// another terminal.
void SetSerial(const TempHome& home, const std::string& serial) {
  WriteFileBytes(home.path("keys/identity.txt"), "SERIAL=" + serial + "\nMODULES=lan\n");
}

// Keys code (or Esc) into the daily-code screen; the check's result and the
// platform milliseconds it took.
int KeyDailyCode(const std::string& code, uint32_t* ms = nullptr) {
  // 99 is not a result the tests expect, so it stands out if the check never assigns one.
  int result = 99;
  uint32_t start = sysGetTimerCount();
  ScreenThread run([&] { result = CheckDailyServiceCode("پشتیبانی"); });
  run.WaitShown();
  if (code == "esc") {
    PressKey("esc");
  } else {
    TypeKeys(code);
    PressKey("enter");
  }
  run.Join();
  if (ms != nullptr) *ms = sysGetTimerCount() - start;
  return result;
}

TEST(ServiceCodes, truncated_hmac_sha256_matches_the_rfc6238_vectors) {
  const char* key = "12345678901234567890123456789012";
  struct Case {
    uint64_t time;
    uint32_t code;
  } cases[] = {{59, 46119246},         {1111111109, 68084774}, {1111111111, 67062674},
               {1234567890, 91819424}, {2000000000, 90698825}, {20000000000ull, 77737706}};
  for (const Case& c : cases) {
    uint64_t counter = c.time / 30;
    uint8_t message[8];
    // Fills the message from the last byte back, giving the big-endian counter the standard
    // requires: T = 59 gives 59 / 30 = 1, so seven zero bytes and then 1. The last vector's time
    // does not fit in 32 bits, hence the 64-bit type.
    for (int i = 7; i >= 0; --i, counter >>= 8) message[i] = uint8_t(counter & 0xFF);
    uint32_t value = ServiceCodeTruncate(reinterpret_cast<const uint8_t*>(key), 32, message, 8);
    // The truncated value is longer than a code; the remainder by 100000000 keeps its last eight
    // decimal digits.
    EXPECT_EQ(value % 100000000u, c.code) << "T = " << c.time;
  }
}

TEST(ServiceCodes, daily_code_of_the_support_tool_is_accepted_in_its_hour_on_its_terminal_only) {
  ScreenHome screen(10);
  SetSerial(screen.home(), "300000001234");
  // 2025-01-07 is 1403/10/18.
  ASSERT_EQ(SetDateTimeText("250107095930"), 0);
  // The arguments are serial, day of the month and hour. The day is the Persian calendar's 18, not
  // the Gregorian 7.
  std::string code = Termctl(screen.home(), "300000001234 18 9");
  ASSERT_EQ(code.size(), 8u) << code;
  // Eight digits and the terminating zero.
  char own[9];
  ASSERT_EQ(DailyServiceCode("300000001234", 18, 9, own), 0);
  EXPECT_EQ(code, own);
  EXPECT_EQ(KeyDailyCode(code), 0) << "at 09:59";

  uint32_t ms = 0;
  // Five seconds into the new hour the old code is already refused, so there is no grace period.
  ASSERT_EQ(SetDateTimeText("250107100005"), 0);
  EXPECT_EQ(KeyDailyCode(code, &ms), 1) << "at 10:00";
  EXPECT_GE(ms, 3000u) << "a refused code costs 3 s";
  EXPECT_EQ(KeyDailyCode(Termctl(screen.home(), "300000001234 18 10")), 0);

  // The clock goes back into the code's own hour first, so that only the changed serial can cause
  // the refusal.
  ASSERT_EQ(SetDateTimeText("250107095930"), 0);
  SetSerial(screen.home(), "300000005678");
  EXPECT_EQ(KeyDailyCode(code), 1) << "another terminal";
  EXPECT_EQ(KeyDailyCode("esc"), -3);

  // A missing key makes the code computation fail with -1, while the entry screen answers 1, just
  // as for a wrong code.
  std::remove(screen.home().path("keys/service.key").c_str());
  EXPECT_EQ(KeyDailyCode(code), 1) << "without the service key no code opens";
  EXPECT_EQ(DailyServiceCode("300000001234", 18, 9, own), -1);
  // The two lengths on either side of 64 are tried, so neither a short key nor an overlong one is
  // padded or cut to fit.
  WriteFileBytes(screen.home().path("keys/service.key"), std::string(63, 'a') + "\n");
  EXPECT_EQ(DailyServiceCode("300000001234", 18, 9, own), -1) << "63 digits are no key";
  WriteFileBytes(screen.home().path("keys/service.key"), std::string(65, 'a') + "\n");
  EXPECT_EQ(DailyServiceCode("300000001234", 18, 9, own), -1) << "65 digits are no key";
}

TEST(ServiceCodes, five_digit_code_needs_the_derived_digits_and_the_check_digit) {
  ScreenHome screen;
  SetSerial(screen.home(), "300000001234");
  ASSERT_EQ(SetDateTimeText("250107120000"), 0);  // 1403/10/18, day 294 of the year
  std::string code = Termctl(screen.home(), "--short 300000001234 294");
  ASSERT_EQ(code.size(), 5u) << code;
  std::string badCheck = code.substr(0, 4) + char('0' + (code[4] - '0' + 1) % 9);
  std::string otherDay = Termctl(screen.home(), "--short 300000001234 295");
  struct Case {
    std::string text;
    int result;
  } cases[] = {
      {code, 1},   {badCheck, 0},   {otherDay, 0}, {"7391", 1},  // the provisioned fixed code
      {"7392", 0}, {code + "0", 0}, {"", 0},       {code.substr(0, 4), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckServiceCode(c.text.c_str()), c.result) << "'" << c.text << "'";
  SetSerial(screen.home(), "300000001299");
  EXPECT_EQ(CheckServiceCode(code.c_str()), 0) << "another serial";
}

TEST(ServiceCodes, check_digit_is_the_weighted_sum_mod_9) {
  // 294 and "34": 2*1 + 9*2 + 4*3 + 3*4 + 4*5 = 64, 64 mod 9 = 1.
  EXPECT_EQ(CheckMod9Digit(294, "34", "12341"), 1);
  // Same inputs with only the final digit changed, so the refusal comes from the check digit
  // alone.
  EXPECT_EQ(CheckMod9Digit(294, "34", "12342"), 0);
  // 7 and "00": 0 + 0 + 7*3 = 21, mod 9 = 3.
  EXPECT_EQ(CheckMod9Digit(7, "00", "99993"), 1);
  // An empty code has no last digit to compare and is refused.
  EXPECT_EQ(CheckMod9Digit(7, "00", ""), 0);
}

}  // namespace
