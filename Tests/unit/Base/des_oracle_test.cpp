// DES, two-key triple DES and the retail MAC against published vectors
// (FIPS 46 validation, ISO/IEC 9797-1 Annex B) and against OpenSSL's DES as an
// independent oracle. Failures print the index, the value and the expected
// value in hex, never a key.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Des.h"

namespace {

std::string Hex(const unsigned char* p, size_t n) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    // High half first: 0x1F gives "1F". The bytes are unsigned, so the shifted value is always an
    // index from 0 to 15.
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

// Reads two digits per byte and drops an odd last digit. std::stoul throws if a pair does not
// start with a hex digit, so a mistyped constant of that kind stops the test.
std::vector<unsigned char> Bytes(const std::string& hex) {
  std::vector<unsigned char> v(hex.size() / 2);
  for (size_t i = 0; i < v.size(); ++i) v[i] = (unsigned char)std::stoul(hex.substr(2 * i, 2), nullptr, 16);
  return v;
}

// OpenSSL single DES of one block.
void OsslDes(const unsigned char* key, const unsigned char* in, unsigned char* out, int enc) {
  // The unchecked call skips the tests for parity and weak keys. The random keys used here mostly
  // have wrong parity and would be refused otherwise.
  DES_key_schedule ks;
  DES_set_key_unchecked((const_DES_cblock*)key, &ks);
  DES_ecb_encrypt((const_DES_cblock*)in, (DES_cblock*)out, &ks, enc);
}

// ISO/IEC 9797-1 MAC algorithm 3, padding method 1, from OpenSSL DES: CBC under
// K1 up to the last block, then the last block under E K1 D K2 E K1.
std::vector<unsigned char> OsslRetailMac(const std::vector<unsigned char>& msg, const unsigned char* key) {
  DES_key_schedule k1, k2;
  DES_set_key_unchecked((const_DES_cblock*)key, &k1);
  DES_set_key_unchecked((const_DES_cblock*)(key + 8), &k2);
  std::vector<unsigned char> padded(msg);
  // Rounds the length up to a multiple of 8 and fills with zeros: 22 bytes become 24, while 24
  // stay 24 with no extra block.
  padded.resize((msg.size() + 7) / 8 * 8, 0);
  // The chaining value starts at zero, so the first block is encrypted as it is.
  DES_cblock h = {0};
  size_t blocks = padded.size() / 8;
  for (size_t b = 0; b < blocks; ++b) {
    DES_cblock x;
    for (int i = 0; i < 8; ++i) x[i] = h[i] ^ padded[8 * b + i];
    // Only the last block gets the triple step. A message of one block is first and last at once
    // and goes straight there.
    if (b + 1 < blocks) {
      DES_ecb_encrypt(&x, &h, &k1, DES_ENCRYPT);
    } else {
      DES_ecb3_encrypt(&x, &h, &k1, &k2, &k1, DES_ENCRYPT);
    }
  }
  return std::vector<unsigned char>(h, h + 8);
}

// The two halves differ, so code that ignored or swapped the second half would miss the expected
// values.
const char kTdesKeyHex[] = "0123456789ABCDEFFEDCBA9876543210";

// All three fields are 16 upper-case hex digits, the form that the hex functions accept. With the
// terminating zero each fills a 17-byte buffer.
struct DesVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS 46 worked examples and validation entries.
const DesVector kDesVectors[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
};

}  // namespace

TEST(DesOracle, hex_interface_reproduces_published_vectors_and_inverts) {
  int i = 0;
  for (const DesVector& v : kDesVectors) {
    char text[17];
    memcpy(text, v.plain, 17);
    // The result replaces the text in place, so the decrypt call below works on this output and
    // must lead back to the plain text.
    ASSERT_EQ(0, DesEncryptHex(text, v.key)) << "index " << i;
    EXPECT_STREQ(v.cipher, text) << "index " << i;
    ASSERT_EQ(0, DesDecryptHex(text, v.key)) << "index " << i;
    EXPECT_STREQ(v.plain, text) << "index " << i;
    memcpy(text, v.plain, 17);
    // The second pair of functions has to give the same results as the first, so it starts again
    // from a fresh copy of the plain text.
    ASSERT_EQ(0, DesEncryptHex2(text, v.key));
    EXPECT_STREQ(v.cipher, text) << "index " << i;
    ASSERT_EQ(0, DesDecryptHex2(text, v.key));
    EXPECT_STREQ(v.plain, text) << "index " << i;
    ++i;
  }
}

TEST(DesOracle, random_pairs_match_openssl_in_every_form_both_ways) {
  // A fixed seed gives the same keys and blocks on every run, so the index in a failure message is
  // enough to find the case again.
  std::mt19937 rng(20240117);
  for (int i = 0; i < 10000; ++i) {
    unsigned char key[8], in[8], want[8], got[8], back[8];
    for (int k = 0; k < 8; ++k) {
      key[k] = (unsigned char)rng();
      in[k] = (unsigned char)rng();
    }
    // Direction follows i % 2 and data form i % 3, so any six indexes in a row cover each of the
    // three forms both ways. Index 0 encrypts raw bytes, 1 decrypts hex, 2 encrypts bits, 3
    // decrypts raw bytes.
    int mode = (i % 2 == 0) ? 1 : -1;
    OsslDes(key, in, want, mode == 1 ? DES_ENCRYPT : DES_DECRYPT);
    switch (i % 3) {
      case 0: {  // raw bytes
        ASSERT_EQ(0, DesCrypt(mode, 'R', in, key, got));
        // The opposite mode under the same key must undo the first call, whichever direction came
        // first.
        ASSERT_EQ(0, DesCrypt(-mode, 'R', got, key, back));
        break;
      }
      case 1: {  // hex texts
        char t[17], kt[17], o[17], b[17];
        Bytes8ToHex16(in, t);
        Bytes8ToHex16(key, kt);
        // The form letter is accepted in either case. Odd indexes pass the lower-case one, here
        // and for the bit arrays.
        ASSERT_EQ(0, DesCrypt(mode, i % 2 ? 'h' : 'H', t, kt, o));
        ASSERT_EQ(16u, strlen(o));
        ASSERT_EQ(0, DesCrypt(-mode, 'H', o, kt, b));
        ASSERT_EQ(0, Hex16ToBytes8(o, got));
        ASSERT_EQ(0, Hex16ToBytes8(b, back));
        break;
      }
      default: {  // bit arrays
        unsigned char bi[64], bk[64], bo[64], bb[64];
        BytesToBits(in, bi);
        BytesToBits(key, bk);
        ASSERT_EQ(0, DesCrypt(mode, i % 2 ? 'b' : 'B', bi, bk, bo));
        ASSERT_EQ(0, DesCrypt(-mode, 'B', bo, bk, bb));
        // A bit array uses one whole byte per bit, so any value above 1 is an error that packing
        // the bits again could hide.
        for (int k = 0; k < 64; ++k) ASSERT_LE(bo[k], 1) << "index " << i;
        BitsToBytes(bo, got);
        BitsToBytes(bb, back);
        break;
      }
    }
    // All three forms are brought back to bytes before this point, so a single comparison serves
    // them all. The message gives input and direction and leaves the key out.
    ASSERT_EQ(Hex(want, 8), Hex(got, 8)) << "index " << i << " input " << Hex(in, 8) << " mode " << mode;
    ASSERT_EQ(Hex(in, 8), Hex(back, 8)) << "index " << i << " round trip";
  }
}

TEST(DesOracle, triple_des_encrypts_and_decrypts_as_two_key_ede) {
  std::vector<unsigned char> key = Bytes(kTdesKeyHex);
  std::vector<unsigned char> data = Bytes("11111111111111112222222222222222");
  unsigned char enc[16];
  memcpy(enc, data.data(), 16);
  // Encryption handles 8 bytes per call and decryption 16. The blocks are not chained, so two
  // encrypt calls match one decrypt call.
  ASSERT_EQ(0, TripleDesEncrypt8(enc, key.data()));
  ASSERT_EQ(0, TripleDesEncrypt8(enc + 8, key.data()));
  EXPECT_EQ("9B3A7B883A100F73B4ABA2BB791C50E7", Hex(enc, 16));
  ASSERT_EQ(0, TripleDesDecrypt16(enc, key.data()));
  EXPECT_EQ(Hex(data.data(), 16), Hex(enc, 16));

  // Against OpenSSL's three-key call with K3 = K1, on random keys and blocks.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    unsigned char k[16], block[16], mine[16], ossl[16];
    for (auto& b : k) b = (unsigned char)rng();
    for (auto& b : block) b = (unsigned char)rng();
    DES_key_schedule k1, k2;
    DES_set_key_unchecked((const_DES_cblock*)k, &k1);
    DES_set_key_unchecked((const_DES_cblock*)(k + 8), &k2);
    memcpy(mine, block, 16);
    TripleDesEncrypt8(mine, k);
    // Passing k1 again as the third key turns OpenSSL's three-key call into the two-key form.
    DES_ecb3_encrypt((const_DES_cblock*)block, (DES_cblock*)ossl, &k1, &k2, &k1, DES_ENCRYPT);
    ASSERT_EQ(Hex(ossl, 8), Hex(mine, 8)) << "index " << i;
    // The decrypt check starts from the original block and not from the encrypted one, so it does
    // not depend on the encrypt result.
    memcpy(mine, block, 16);
    TripleDesDecrypt16(mine, k);
    DES_ecb3_encrypt((const_DES_cblock*)block, (DES_cblock*)ossl, &k1, &k2, &k1, DES_DECRYPT);
    DES_ecb3_encrypt((const_DES_cblock*)(block + 8), (DES_cblock*)(ossl + 8), &k1, &k2, &k1, DES_DECRYPT);
    ASSERT_EQ(Hex(ossl, 16), Hex(mine, 16)) << "index " << i;
  }
}

// With K1 equal to K2 the middle decryption undoes the first encryption, and one single DES step
// is left.
TEST(DesOracle, triple_des_with_equal_halves_is_single_des) {
  std::vector<unsigned char> key = Bytes("0123456789ABCDEF0123456789ABCDEF");
  // The second half is the encryption of the first under this key. Decrypting the second must give
  // the first, and encrypting the first must give the second, which the two fixed values below
  // check.
  std::vector<unsigned char> data = Bytes("4E6F7720697320743FA40E8A984D4815");
  unsigned char d[16], want[16];
  memcpy(d, data.data(), 16);
  TripleDesDecrypt16(d, key.data());
  OsslDes(key.data(), data.data(), want, DES_DECRYPT);
  OsslDes(key.data(), data.data() + 8, want + 8, DES_DECRYPT);
  EXPECT_EQ(Hex(want, 16), Hex(d, 16));
  EXPECT_EQ("4E6F772069732074", Hex(d + 8, 8));  // FIPS 46 vector, decrypted
  unsigned char e[8];
  memcpy(e, data.data(), 8);
  TripleDesEncrypt8(e, key.data());
  EXPECT_EQ("3FA40E8A984D4815", Hex(e, 8));
}

TEST(DesOracle, retail_mac_reproduces_published_vectors) {
  std::vector<unsigned char> key = Bytes(kTdesKeyHex);
  std::vector<unsigned char> b16, b17;
  for (int i = 0; i < 16; ++i) b16.push_back((unsigned char)i);
  // Sixteen bytes fill two blocks exactly, and one more byte forces a third block with seven bytes
  // of padding.
  b17 = b16;
  b17.push_back(0x10);
  // The text messages are built from a start and an end pointer, so the terminating zero of the
  // literal stays out of the message.
  struct {
    std::vector<unsigned char> msg;
    const char* mac;
  } cases[] = {
      {std::vector<unsigned char>((const unsigned char*)"Now is the time for all ",
                                  (const unsigned char*)"Now is the time for all " + 24),
       "A1C72E74EA3FA9B6"},
      {std::vector<unsigned char>((const unsigned char*)"Now is the time for it",
                                  (const unsigned char*)"Now is the time for it" + 22),
       "2E2B1428CC78254F"},
      {b16, "43525CE6E442EB3B"},  // two blocks, no padding
      {b17, "EC3394E91EE8126E"},  // three blocks, the last one byte and seven zeros
      {std::vector<unsigned char>((const unsigned char*)"Now is t", (const unsigned char*)"Now is t" + 8),
       "D80A0D8B2BAE5E4E"},  // one block, first and last
  };
  int i = 0;
  for (const auto& c : cases) {
    unsigned char mac[8];
    ASSERT_EQ(0, CalcRetailMac(mac, c.msg.data(), (int)c.msg.size(), key.data())) << "index " << i;
    EXPECT_EQ(c.mac, Hex(mac, 8)) << "index " << i;
    // The oracle is held to the same published values, so a mistake in the comparison code shows
    // up here and not as a puzzling failure in the random test.
    EXPECT_EQ(c.mac, Hex(OsslRetailMac(c.msg, key.data()).data(), 8)) << "oracle index " << i;
    ++i;
  }
}

TEST(DesOracle, retail_mac_of_random_messages_matches_iso9797_algorithm3) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> len(1, 1024);
  for (int i = 0; i < 400; ++i) {
    unsigned char key[16];
    for (auto& b : key) b = (unsigned char)rng();
    // The first 24 rounds use lengths 1 to 24 in order, which covers every padding amount for one,
    // two and three blocks. Later rounds draw a length from 1 to 1024.
    std::vector<unsigned char> msg((size_t)(i < 24 ? i + 1 : len(rng)));
    for (auto& b : msg) b = (unsigned char)rng();
    unsigned char mac[8];
    ASSERT_EQ(0, CalcRetailMac(mac, msg.data(), (int)msg.size(), key));
    ASSERT_EQ(Hex(OsslRetailMac(msg, key).data(), 8), Hex(mac, 8)) << "index " << i << " length " << msg.size();
  }
}

TEST(DesOracle, retail_mac_refuses_empty_input_and_leaves_output) {
  std::vector<unsigned char> key = Bytes(kTdesKeyHex);
  unsigned char mac[8];
  // A known fill makes any write visible: the refused calls must leave all eight bytes as they
  // are.
  memset(mac, 0xA5, 8);
  const unsigned char data[1] = {0};
  EXPECT_EQ(-1, CalcRetailMac(mac, data, 0, key.data()));
  EXPECT_EQ(-1, CalcRetailMac(mac, data, -5, key.data()));
  EXPECT_EQ("A5A5A5A5A5A5A5A5", Hex(mac, 8));
}

TEST(DesOracle, hex_form_rejects_non_upper_hex_and_leaves_output) {
  // Each pair has one fault, in either the data or the key: a lower-case digit, a character
  // outside the hex range, a space, or too few digits.
  struct {
    const char* text;
    const char* key;
  } bad[] = {
      {"0123456789abcdef", "0123456789ABCDEF"},  // lower-case data
      {"0123456789ABCDEG", "0123456789ABCDEF"}, {"0123456789ABCDEF", "0123456789ABCDE "},
      {"01234567", "0123456789ABCDEF"},  // short text
      {"0123456789ABCDEF", "0123456789abcdef"},
  };
  int i = 0;
  for (const auto& c : bad) {
    char text[17] = {0};
    // At most 16 characters go into a zeroed buffer of 17, so the text stays terminated. The short
    // case leaves zeros from index 8 on.
    strncpy(text, c.text, 16);
    char before[17];
    memcpy(before, text, 17);
    EXPECT_EQ(-1, DesEncryptHex(text, c.key)) << "index " << i;
    EXPECT_EQ(-1, DesDecryptHex(text, c.key)) << "index " << i;
    EXPECT_EQ(0, memcmp(before, text, 17)) << "index " << i;
    char out[17];
    // With a separate output buffer, the first byte shows that nothing was written before the
    // input was rejected.
    memset(out, 'x', sizeof out);
    EXPECT_EQ(-1, DesCrypt(1, 'H', text, c.key, out)) << "index " << i;
    EXPECT_EQ('x', out[0]) << "index " << i;
    ++i;
  }
  char text[17] = "0123456789ABCDEF";
  // Modes other than 1 and -1 are refused. Input and output are the same buffer, so a partial
  // write would show in the last comparison.
  EXPECT_EQ(-1, DesCrypt(0, 'H', text, "0123456789ABCDEF", text));
  EXPECT_EQ(-1, DesCrypt(2, 'R', text, "01234567", text));
  EXPECT_STREQ("0123456789ABCDEF", text);
}

TEST(DesOracle, zero_key_helpers_use_the_all_zero_key) {
  const unsigned char zero[8] = {0};
  unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8}, want[8];
  OsslDes(zero, block, want, DES_ENCRYPT);
  unsigned char b[8];
  // The work is done on a copy, because block is needed unchanged for the round trip and again for
  // the hex form.
  memcpy(b, block, 8);
  ASSERT_EQ(0, DesEncryptZeroKey(b));
  EXPECT_EQ(Hex(want, 8), Hex(b, 8));
  ASSERT_EQ(0, DesDecryptZeroKey(b));
  EXPECT_EQ(Hex(block, 8), Hex(b, 8));
  char text[17];
  Bytes8ToHex16(block, text);
  ASSERT_EQ(0, DesEncryptHexZeroKey(text));
  EXPECT_EQ(Hex(want, 8), std::string(text));
}

TEST(DesOracle, module_conversions) {
  char bits[9];
  ByteToBitText(0xA5, bits);
  EXPECT_STREQ("10100101", bits);
  // 0xA5 has the same bits read from either end, so only the next line proves that the first
  // character is the highest bit.
  EXPECT_EQ(0xA5, BitTextToByte("10100101"));
  EXPECT_EQ(0x01, BitTextToByte("00000001"));

  const unsigned char bytes[8] = {0x80, 0x01, 0xFF, 0x00, 0x12, 0x34, 0xAB, 0xCD};
  unsigned char arr[64], back[8];
  BytesToBits(bytes, arr);
  // Index 0 is the top bit of the first byte, set in 0x80, and index 15 is the lowest bit of the
  // second byte, set in 0x01.
  EXPECT_EQ(1, arr[0]);
  EXPECT_EQ(0, arr[1]);
  EXPECT_EQ(1, arr[15]);
  BitsToBytes(arr, back);
  EXPECT_EQ(0, memcmp(bytes, back, 8));

  char h2[3], h16[17];
  ByteToHex2(0x0F, h2);
  EXPECT_STREQ("0F", h2);
  Bytes8ToHex16(bytes, h16);
  // Terminated here, so the comparison does not depend on the call having written a final zero.
  h16[16] = '\0';
  EXPECT_STREQ("8001FF001234ABCD", h16);
  EXPECT_EQ(15, UpperHexDigitValue('F'));
  EXPECT_EQ(-1, UpperHexDigitValue('f'));
  EXPECT_EQ(-1, UpperHexDigitValue('\0'));
  EXPECT_EQ(0xAB, Hex2ToByte("AB"));
  EXPECT_EQ(-1, Hex2ToByte("aB"));

  unsigned char out[8];
  memset(out, 0x77, 8);
  // Only the last digit is bad, yet the first byte must keep its fill: the whole text is checked
  // before any byte is stored.
  EXPECT_EQ(-1, Hex16ToBytes8("8001FF001234ABCx", out));
  EXPECT_EQ(0x77, out[0]);
  EXPECT_EQ(0, Hex16ToBytes8("8001FF001234ABCD", out));
  EXPECT_EQ(0, memcmp(bytes, out, 8));

  char x[17];
  // Works digit by digit: F with 0 gives F, F with F gives 0, and a digit combined with 0 stays
  // the same.
  EXPECT_EQ(0, XorHex16("FFFF0000FFFF0000", "0F0F0F0F0F0F0F0F", x));
  EXPECT_STREQ("F0F00F0FF0F00F0F", x);
  // Each digit's value is an index into the 16-character table, so 0 becomes g and F becomes v.
  EXPECT_EQ(0, MapHex16("0123456789ABCDEF", "ghijklmnopqrstuv", x));
  EXPECT_STREQ("ghijklmnopqrstuv", x);
  // Ten bytes are the nine letters and the terminating zero, which the check after the failed call
  // needs.
  memcpy(x, "unchanged", 10);
  EXPECT_EQ(-1, MapHex16("0123456789ABCDEz", "ghijklmnopqrstuv", x));
  EXPECT_STREQ("unchanged", x);

  unsigned char bin[4];
  // Unlike the fixed-length functions above, this one takes both letter cases. It is given the
  // number of digits and returns the number of bytes, 4 for 8 digits.
  EXPECT_EQ(4, HexToBinN(bin, "a1B2c3D4", 8));
  EXPECT_EQ("A1B2C3D4", Hex(bin, 4));
  EXPECT_EQ(-1, HexToBinN(bin, "A1G2", 4));
}

TEST(DesOracle, crypto_calls_print_nothing) {
  std::vector<unsigned char> key = Bytes(kTdesKeyHex);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  unsigned char mac[8], block[16] = {0};
  CalcRetailMac(mac, key.data(), 16, key.data());
  TripleDesDecrypt16(block, key.data());
  TripleDesEncrypt8(block, key.data());
  char text[17] = "0123456789ABCDEF";
  DesEncryptHex(text, "133457799BBCDFF1");
  // This key has the right length but is not hex, so the rejection path is covered by the silence
  // check too.
  DesEncryptHex(text, "bad key text....");
  // Both captures end before the comparisons, so the report of a failure still reaches the real
  // output.
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ("", out);
  EXPECT_EQ("", err);
}
