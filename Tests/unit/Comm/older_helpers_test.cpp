// The helpers of the older online library: the table-driven DES against the
// published vector, OpenSSL and the bit-array DES on random blocks; the hex
// digit readers of both cases; the random number's bounds; the PIN pad's error
// texts on the screen; INTERNAL.REFINVOICE and the reference-invoice types of
// each release.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "ConfigAccess.h"
#include "Des.h"
#include "HexDigits.h"
#include "OlderHelpers.h"
#include "OlderOnline.h"
#include "PedMac.h"
#include "PosParam.h"
#include "QELUIDisplay.h"
#include "ReleaseName.h"
#include "TableDes.h"
#include "VisualText.h"
#include "config.h"
#include "config_store_support.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

// Writes two digits a byte, high nibble first, so 0x0A gives "0A". The digits must stay upper
// case: the expected MAC below is computed over this text, and lower-case letters would change its
// bytes.
std::string Hex(const unsigned char* p, size_t n) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

TEST(TableDes, matches_the_published_vector_openssl_and_the_bit_array_des_both_ways) {
  const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  unsigned char out[8];
  DesBlockCrypt(out, plain, key, 1);
  EXPECT_EQ(Hex(out, 8), "85E813540F0AB405");
  DesBlockCrypt(out, out, key, 0);  // in place
  EXPECT_EQ(Hex(out, 8), "0123456789ABCDEF");

  // The fixed seed gives the same blocks on each run, so a block number in a failure message can
  // be reproduced.
  std::mt19937 rng(20270102);
  for (int i = 0; i < 2000; ++i) {
    unsigned char k[8], in[8], mine[8], ossl[8], bits[8];
    for (int j = 0; j < 8; ++j) {
      k[j] = (unsigned char)rng();
      in[j] = (unsigned char)rng();
    }
    // Odd rounds encrypt and even rounds decrypt, 1000 of each.
    int encrypt = i % 2;
    DesBlockCrypt(mine, in, k, encrypt);
    DES_key_schedule ks;
    // The unchecked call ignores parity and weak keys; random key bytes mostly lack DES's odd
    // parity, and a checked call would refuse them.
    DES_set_key_unchecked((const_DES_cblock*)k, &ks);
    DES_ecb_encrypt((const_DES_cblock*)in, (DES_cblock*)ossl, &ks, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    // The direction is coded differently here: DesCrypt takes 1 or -1, DesBlockCrypt 1 or 0.
    ASSERT_EQ(DesCrypt(encrypt ? 1 : -1, 'R', in, k, bits), 0);
    ASSERT_EQ(Hex(mine, 8), Hex(ossl, 8)) << "block " << i << " of " << Hex(in, 8);
    ASSERT_EQ(Hex(mine, 8), Hex(bits, 8)) << "block " << i << " of " << Hex(in, 8);
  }
}

TEST(HexDigits, both_cases_read_other_characters_refused_and_nibbles_written_upper_case) {
  // The counter is an int so that it can pass 255 and end the loop. Where char is signed, values
  // from 128 up reach the reader as negative characters and must still give -1.
  for (int c = 0; c < 256; ++c) {
    char ch = (char)c;
    int expected = -1;
    if (c >= '0' && c <= '9') expected = c - '0';
    if (c >= 'A' && c <= 'F') expected = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') expected = c - 'a' + 10;
    EXPECT_EQ(HexDigitValue(ch), expected) << "character " << c;
  }
  // n counts characters, while the result counts whole bytes made, or is -1 once a bad digit is
  // met.
  struct Case {
    const char* text;
    int n, result;
    const char* bytes;  // hex of what was written
  } cases[] = {
      {"0aF9", 4, 2, "0AF9"},
      {"DEADbeef", 8, 4, "DEADBEEF"},
      {"12G4", 4, -1, "12"},  // the pair before the bad one is written
      {"A", 1, 0, ""},        // an odd digit makes no byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned char out[8] = {0};
    EXPECT_EQ(HexTextToBytes(c.text, out, c.n), c.result);
    // Only the bytes listed in the row are compared: one for "12G4" although its result is -1,
    // none for the lone "A".
    EXPECT_EQ(Hex(out, std::strlen(c.bytes) / 2), c.bytes);
  }
  EXPECT_EQ(NibbleToHexChar(0), '0');
  EXPECT_EQ(NibbleToHexChar(10), 'A');
  // Only the low nibble counts: 0x1F gives 15, hence 'F'.
  EXPECT_EQ(NibbleToHexChar(0x1F), 'F');
  // The DES module's own reader keeps to upper case.
  EXPECT_EQ(UpperHexDigitValue('f'), -1);
}

TEST(RandomInRange, stays_within_the_bounds_given_in_either_order) {
  // The rows cover swapped bounds, a range of one value, and the full int range, whose width of
  // 2^32 values does not fit in an int.
  struct Case {
    int a, b;
  } cases[] = {{1, 6}, {6, 1}, {-5, -5}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
  for (const Case& c : cases) {
    int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 200; ++i) {
      int v = RandomInRange(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
}

// Each test gets its own home, display and configuration store. home_ is a member, so it exists
// before SetUp and outlives TearDown; the time scale is global and has to be put back to 1.
class OlderHelpersScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(100);
    home_.LinkFonts();
    DispInit();
    ASSERT_EQ(OpenConfigStore(), 0);
  }
  void TearDown() override {
    DispRelease();
    pc::set_time_scale(1);
  }
  TempHome home_;
};

TEST_F(OlderHelpersScreen, pin_pad_errors_show_their_text_and_22_shows_nothing) {
  // The last row's code has no text of its own: it gets the general message with the number
  // appended.
  struct Case {
    int code;
    const char* text;
  } cases[] = {{1, "لغو کاربر"},
               {12, "خطای کشیدن کارت"},
               {2009, "ابتدا به سیستم وارد شوید"},
               {2013, "لطفا رمز را وارد نمایید"},
               {-1043, "سایر خطاهای پین پد: -1043"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ShowPinpadError(c.code);
    // The table holds the text in logical order, so it is converted to its visual form before the
    // frame is searched.
    EXPECT_NE(CurrentFrame().find_text(ToVisualText(c.text)), nullptr);
  }
  // 22 leaves the screen as it was.
  DispCls();
  DispText(10, 10, 300, 40, 1, "MARK", 1, 0);
  DispFlip();
  ShowPinpadError(22);
  EXPECT_NE(CurrentFrame().find_text("MARK"), nullptr);
}

TEST_F(OlderHelpersScreen, approvals_advance_the_reference_invoice_for_each_releases_request_types) {
  SetCfgInt("INTERNAL.REFINVOICE", 41);
  IncRefInvoice();
  EXPECT_EQ(GetCfgInt("INTERNAL.REFINVOICE"), 42);
  // The same rows serve each release, whose name picks the column; the two differ for top-up, key
  // injection and TRANS_SET_SHEBA.
  const bool legacy = std::strcmp(ReleaseName(), "QELPOS-legacy") == 0;
  struct Case {
    int type, current, earlier;
  } cases[] = {{TRANS_PURCHASE, 1, 1},  {TRANS_BALANCE, 1, 1},     {TRANS_VOUCHER, 1, 1},
               {TRANS_BILL, 1, 1},      {TRANS_TOPUP, 1, 0},       {TRANS_KEY_INJECTION, 1, 0},
               {TRANS_SET_SHEBA, 1, 0}, {TRANS_BILL_CHOSEN, 0, 0}, {TRANS_PURCHASE_REVERSAL, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsRefInvoiceType(c.type), legacy ? c.earlier : c.current) << c.type;
}

// The PIN device's MAC against OpenSSL's DES under the provisioned key of the
// slot the PIN-device key flag picks (3 for '1', else 8): fold, MAC the first
// half of the hex text, XOR the second half in, MAC again, first 8 hex characters.
TEST_F(OlderHelpersScreen, pin_device_mac_is_the_folded_block_maced_twice_under_the_flagged_slot_key) {
  // For "0200" the fold is 30 32 30 30 00 00 00 00, so the text is "3032303000000000" and the two
  // blocks are the characters "30323030" and "00000000". Data longer than 8 bytes wraps: the first
  // byte of the 17-digit case is '1' ^ '9' ^ '7' = 0x3F.
  auto expected = [&](const std::string& data, const unsigned char* slotKey) {
    unsigned char folded[8] = {0};
    for (size_t i = 0; i < data.size(); ++i) folded[i % 8] ^= (unsigned char)data[i];
    std::string text = Hex(folded, 8);
    DES_key_schedule ks;
    DES_set_key_unchecked((const_DES_cblock*)slotKey, &ks);
    unsigned char block[8], out[8];
    std::memcpy(block, text.data(), 8);
    DES_ecb_encrypt((const_DES_cblock*)block, (DES_cblock*)out, &ks, DES_ENCRYPT);
    // The second half goes in as ASCII characters, not as the nibbles they stand for.
    for (int i = 0; i < 8; ++i) block[i] = out[i] ^ (unsigned char)text[8 + i];
    DES_ecb_encrypt((const_DES_cblock*)block, (DES_cblock*)out, &ks, DES_ENCRYPT);
    // Eight hex characters are the first four bytes of the final block.
    return Hex(out, 8).substr(0, 8);
  };
  // The device must hold these same bytes in slots 3 and 8, or the MACs differ.
  const unsigned char slot3[8] = {0x3A, 0x5C, 0x7E, 0x91, 0x02, 0xB4, 0xD6, 0xF8};
  const unsigned char slot8[8] = {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78};
  // A zero flag, as in a cleared parameter block, picks slot 8 just as '0' does.
  for (char flag : {'1', '0', '\0'}) {
    stPosParam.cPinKeyFlag = flag;
    // The lengths are below, at and beyond one block; the three-byte case starts with a zero byte,
    // so the length and not a terminator must bound the data, and the empty one folds to all
    // zeros.
    for (const std::string& data : {std::string("0200"), std::string(8, 'A'), std::string("12345678901234567"),
                                    std::string("\x00\xFF\x10", 3), std::string()}) {
      SCOPED_TRACE(std::to_string(int(flag)) + " " + std::to_string(data.size()));
      // Room for eight characters and the terminator.
      char mac[9] = "x";
      ASSERT_EQ(CalcPosMacPed((const unsigned char*)data.data(), int(data.size()), mac), 0);
      EXPECT_EQ(std::string(mac), expected(data, flag == '1' ? slot3 : slot8));
    }
  }
  // Selects slot 8, whose key file is removed next.
  stPosParam.cPinKeyFlag = 0;
  // No key in the device: no MAC.
  std::remove(home_.path("keys/ped_mac_8.key").c_str());
  // The buffer starts non-empty, so the empty string expected below proves that the failing call
  // cleared it.
  char mac[9] = "x";
  EXPECT_EQ(CalcPosMacPed((const unsigned char*)"0200", 4, mac), 1);
  EXPECT_STREQ(mac, "");
}

}  // namespace
