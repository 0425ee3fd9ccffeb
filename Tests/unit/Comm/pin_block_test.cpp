// The PIN step: ISO 9564 format-0 blocks for 13- to 19-digit card numbers under
// the PIN key of the store (checked against published vectors and against
// OpenSSL's triple DES), the prompt of the PIN screen, the refusal of a card or
// key that cannot make a block before anything is asked, and a cancel that hands
// back nothing.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/des.h>

#include <cstring>
#include <string>

#include "PinBlock.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "screen_keys.h"

namespace {

// OpenSslClear takes the first 8 bytes as K1 and the last 8 as K2; StorePinKey can store a shorter
// prefix to get a key of the wrong length.
const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                          0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// Two uppercase digits a byte, high half first and without separators, so an 8-byte block compares
// as 16 characters.
std::string Hex(const uint8_t* b, size_t n) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; i++) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

// The clear block under OpenSSL's two-key triple DES: D K1, E K2, D K1.
std::string OpenSslClear(const uint8_t* block) {
  DES_key_schedule k1, k2;
  // The unchecked call skips OpenSSL's parity and weak-key tests, so the key bytes are used as
  // they stand.
  DES_set_key_unchecked((const_DES_cblock*)kKey, &k1);
  DES_set_key_unchecked((const_DES_cblock*)(kKey + 8), &k2);
  DES_cblock in, out;
  memcpy(in, block, 8);
  DES_ecb3_encrypt(&in, &out, &k1, &k2, &k1, DES_DECRYPT);
  return Hex(out, 8);
}

// length must not pass 16, the size of kKey. A failed ASSERT_EQ returns from this helper alone:
// the calling test is marked failed but runs on.
void StorePinKey(int length = 16) { ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", kKey, length), 0); }

bool ShowsPicture(const std::string& file) {
  for (const std::string& p : FramePictures(FrameJson()))
    if (p == file) return true;
  return false;
}

TEST(PinBlock, format_zero_blocks_match_the_published_vectors_and_openssl) {
  ScreenHome screen;
  StorePinKey();
  // panField is four zeros and the 12 digits left of the check digit: 5894631234567890 loses its
  // last 0, and the last 12 digits of 589463123456789 are 463123456789. A 13-digit number is the
  // shortest that still has 12 digits there.
  struct Case {
    const char* pan;
    const char* panField;
    const char* block;
  } cases[] = {
      {"5894631234567890", "0000463123456789", "70E535F9B5889C4F"},
      {"5894631234567890123", "0000123456789012", "21B97251DB63358D"},
      {"5894631234567", "0000589463123456", "458FADF7CFEDE594"},
  };
  for (const Case& c : cases) {
    char field[17] = {0};
    ASSERT_EQ(MakePanBlockField(c.pan, field), 0) << c.pan;
    EXPECT_STREQ(field, c.panField) << c.pan;
    uint8_t block[8] = {0};
    ASSERT_EQ(MakePinBlock("1234", c.pan, block), 1) << c.pan;
    EXPECT_EQ(Hex(block, 8), c.block) << c.pan;
    // The clear block is the PIN field 041234FFFFFFFFFF XOR the PAN field.
    std::string clear = OpenSslClear(block), expect;
    // 0 is the block format, 4 the PIN length, then come the PIN and F up to 16 digits.
    const char* pinField = "041234FFFFFFFFFF";
    for (int i = 0; i < 16; i++) {
      int x =
          std::stoi(std::string(1, pinField[i]), nullptr, 16) ^ std::stoi(std::string(1, c.panField[i]), nullptr, 16);
      expect += "0123456789ABCDEF"[x];
    }
    EXPECT_EQ(clear, expect) << c.pan;
  }
  // A literal result beside the loop's computed one: 34FF XOR 4631 gives 72CE, and FFFF XOR 2345
  // gives DCBA.
  uint8_t block[8] = {0};
  ASSERT_EQ(MakePinBlock("1234", "5894631234567890", block), 1);
  EXPECT_EQ(OpenSslClear(block), "041272CEDCBA9876");
}

TEST(PinBlock, card_numbers_and_pins_that_cannot_make_a_block_are_refused) {
  ScreenHome screen;
  StorePinKey();
  const char* pans[] = {"589463123456", "58946312345678901234", "58946312345a7890", ""};
  for (const char* pan : pans) {
    char field[17] = "untouched";
    // The return conventions differ: MakePanBlockField gives 0 for success and 12 for refusal,
    // MakePinBlock 1 for success and 0 for refusal.
    EXPECT_EQ(MakePanBlockField(pan, field), 12) << pan;
    // The fill makes a write visible: a refused call must leave the caller's block as it was.
    uint8_t block[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(MakePinBlock("1234", pan, block), 0) << pan;
    EXPECT_EQ(Hex(block, 8), "AAAAAAAAAAAAAAAA") << pan;
  }
  const char* pins[] = {"123", "12345", "12a4"};
  for (const char* pin : pins) {
    uint8_t block[8] = {0};
    EXPECT_EQ(MakePinBlock(pin, "5894631234567890", block), 0) << pin;
  }
}

TEST(PinBlock, prompt_shows_the_amount_the_voucher_total_or_the_mobile_number) {
  ScreenHome screen;
  // kind is 1 for an amount, 3 for a mobile number and 2 for an empty text. A voucher shows amount
  // times count, 50,000 x 2 = 100,000; 999,999,999,999 x 2,147,483,647 is about 2.1e21, more than
  // 64 bits hold, so the text stays empty. A balance shows no amount even when the record has one.
  struct Case {
    int type;
    const char* amount;
    int count;
    const char* mobile;
    const char* text;
    int kind;
  } cases[] = {
      {TRANS_PURCHASE, "000000012000", 0, "", "مبلغ 12,000 ریال", 1},
      {TRANS_BILL, "000000000500", 0, "", "مبلغ 500 ریال", 1},
      {TRANS_VOUCHER, "000000050000", 2, "", "مبلغ 100,000 ریال", 1},
      {TRANS_VOUCHER, "999999999999", 1000000, "", "مبلغ 999,999,999,999,000,000 ریال", 1},  // past 32 bits
      {TRANS_VOUCHER, "999999999999", 2147483647, "", "", 2},  // past 64 bits: no total is shown
      {TRANS_VOUCHER, "000000050000", 0, "", "", 2},
      {TRANS_TOPUP, "000000010000", 0, "09121234567", "09121234567", 3},
      {TRANS_BALANCE, "000000012000", 0, "", "", 2},
  };
  for (const Case& c : cases) {
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.TransType = c.type;
    strcpy(g_TranObj.IsoFields.szAmount, c.amount);
    g_TranObj.nVoucherCount = c.count;
    strcpy(g_TranObj.szMobileNo, c.mobile);
    char text[96];
    EXPECT_EQ(MakePinPrompt(text, sizeof text), c.kind) << c.type << " " << c.count;
    EXPECT_STREQ(text, c.text) << c.type << " " << c.count;
  }
  const char title[] = PIN_ENTRY_TITLE;
  EXPECT_EQ(std::string(title), " رمز کارت را وارد کنید\u200E");
}

TEST(PinBlock, enter_pin_puts_the_encrypted_block_in_field_52_and_the_copy) {
  ScreenHome screen;
  StorePinKey();
  memset(&g_TranObj, 0, sizeof g_TranObj);
  g_TranObj.TransType = TRANS_PURCHASE;
  strcpy(g_TranObj.IsoFields.szPan, "5894631234567890");
  strcpy(g_TranObj.IsoFields.szAmount, "000000012000");
  // Field 52 has 10 bytes and the block 8, so the 0x55 fill shows that the last two are zeroed and
  // not left over.
  memset(g_TranObj.IsoFields.ucPinBlock, 0x55, sizeof g_TranObj.IsoFields.ucPinBlock);
  testing::internal::CaptureStdout();
  int result = 99;
  {
    // EnterPIN waits for keys, so it runs beside this thread, which types them; the braces end
    // run's scope before result is read.
    ScreenThread run([&] { result = EnterPIN(); });
    run.WaitShown();
    EXPECT_TRUE(ShowsPicture("../images/GetPin_Sale.png"));
    EXPECT_EQ(TextsNamed(FrameJson(), ToVisualText("مبلغ 12,000 ریال")).size(), 1u) << FrameJson();
    TypeKeys("1234");
    PressKey("enter");
  }
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(result, 0);
  const IsoFieldBuffers& f = g_TranObj.IsoFields;
  EXPECT_EQ(Hex(f.ucPinBlock, 10), "70E535F9B5889C4F0000");
  EXPECT_EQ(Hex(g_TranObj.ucPinBlockCopy, 16), "70E535F9B5889C4F0000000000000000");
  EXPECT_EQ(out.find("1234"), std::string::npos);
  EXPECT_EQ(out.find("70E535F9"), std::string::npos);
}

TEST(PinBlock, a_card_or_key_that_cannot_make_a_block_is_refused_before_the_pin_screen) {
  struct Case {
    const char* pan;
    int keyLength;  // -1: no key stored
  } cases[] = {{"589463123456", 16}, {"5894631234567890", -1}, {"5894631234567890", 15}, {"5894631234567890", 8}};
  for (const Case& c : cases) {
    // Built anew for each case, because the second needs a store without the first one's key. The
    // first case pairs a good key with a 12-digit number, the others a good number with a missing
    // or short key, so one cause is tested at a time.
    ScreenHome screen;
    if (c.keyLength >= 0) StorePinKey(c.keyLength);
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.TransType = TRANS_PURCHASE;
    strcpy(g_TranObj.IsoFields.szPan, c.pan);
    // An unchanged sequence number after the call means that no frame was drawn in between.
    unsigned long before = FrameSeq();
    EXPECT_EQ(EnterPIN(), 12) << c.pan << " key " << c.keyLength;
    EXPECT_EQ(FrameSeq(), before) << "no PIN screen for " << c.pan << " key " << c.keyLength;
    EXPECT_EQ(Hex(g_TranObj.IsoFields.ucPinBlock, 10), "00000000000000000000");
  }
}

TEST(PinBlock, a_cancelled_pin_entry_hands_back_nothing) {
  ScreenHome screen;
  StorePinKey();
  memset(&g_TranObj, 0, sizeof g_TranObj);
  g_TranObj.TransType = TRANS_BALANCE;
  strcpy(g_TranObj.IsoFields.szPan, "5894631234567890");
  // Unlike a finished entry, a cancel must leave field 52 alone; ucPinBlockCopy keeps the zeros of
  // the memset.
  memset(g_TranObj.IsoFields.ucPinBlock, 0x55, sizeof g_TranObj.IsoFields.ucPinBlock);
  int result = 99;
  {
    ScreenThread run([&] { result = EnterPIN(); });
    run.WaitShown();
    EXPECT_TRUE(ShowsPicture("../images/GetPin_Balance.png"));
    TypeKeys("12");
    PressKey("esc");
  }
  EXPECT_EQ(result, 2013);
  EXPECT_EQ(Hex(g_TranObj.IsoFields.ucPinBlock, 10), "55555555555555555555");
  EXPECT_EQ(Hex(g_TranObj.ucPinBlockCopy, 16), std::string(32, '0'));

  // Filled with 9s to show that a cancel clears the whole buffer, here after four digits were
  // typed but not confirmed. InputCardPin reports the cancel as -3, EnterPIN as 2013.
  char out[5] = {'9', '9', '9', '9', 0};
  {
    ScreenThread run([&] { result = InputCardPin(0, out); });
    run.WaitShown();
    TypeKeys("4321");
    PressKey("esc");
  }
  EXPECT_EQ(result, -3);
  for (int i = 0; i < 5; i++) EXPECT_EQ(out[i], 0) << "byte " << i;
}

}  // namespace
