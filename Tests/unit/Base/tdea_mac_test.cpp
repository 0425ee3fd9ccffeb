// The TDEA wrapper and its MAC against independent references: the FIPS 81 /
// NBS single-DES vector, OpenSSL's triple DES in ECB for each key length and
// direction, and OpenSSL's DES-CBC (zero IV) for the MAC of zero-padded data of
// every length from 0 to 40 bytes; the XOR-only MAC against a fold computed here.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TdeaMac.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& h) {
  Bytes b;
  for (size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
  return b;
}

std::string Hex(const uint8_t* p, size_t n) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
  return s;
}

// OpenSSL des-ede3 in the given mode over data (a multiple of 8) under K1 K2 K3.
Bytes OpenSsl(const EVP_CIPHER* cipher, const Bytes& k24, const Bytes& data, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  uint8_t iv[8] = {0};
  Bytes out(data.size() + 8);
  int n = 0, m = 0;
  EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, k24.data(), iv, encrypt ? 1 : 0), 1);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, data.data(), int(data.size())), 1);
  EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n, &m), 1);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(size_t(n + m));
  return out;
}

// The 24-byte key OpenSSL runs for a key of len bytes.
Bytes Expand(const Bytes& key) {
  Bytes k(key.begin(), key.begin() + 8);
  Bytes k2(key.size() >= 16 ? key.begin() + 8 : key.begin(), key.size() >= 16 ? key.begin() + 16 : key.begin() + 8);
  Bytes k3(key.size() == 24 ? key.begin() + 16 : key.begin(), key.size() == 24 ? key.end() : key.begin() + 8);
  k.insert(k.end(), k2.begin(), k2.end());
  k.insert(k.end(), k3.begin(), k3.end());
  return k;
}

TEST(TdeaMac, single_des_matches_the_published_vector) {
  // FIPS 46 worked example: key 133457799BBCDFF1, plaintext 0123456789ABCDEF.
  Bytes key = FromHex("133457799BBCDFF1"), in = FromHex("0123456789ABCDEF");
  uint8_t out[8];
  TdeaCrypt(1, in.data(), key.data(), out);
  EXPECT_EQ(Hex(out, 8), "85E813540F0AB405");
  uint8_t back[8];
  TdeaCrypt(0, out, key.data(), back);
  EXPECT_EQ(Hex(back, 8), "0123456789ABCDEF");
}

TEST(TdeaMac, every_mode_matches_openssl_and_other_modes_do_nothing) {
  std::mt19937 rng(7);
  for (int mode = 0; mode <= 5; ++mode) {
    const size_t len = mode < 2 ? 8 : mode < 4 ? 16 : 24;
    for (int round = 0; round < 20; ++round) {
      Bytes key(len), in(8);
      for (auto& b : key) b = uint8_t(rng());
      for (auto& b : in) b = uint8_t(rng());
      uint8_t out[8];
      TdeaCrypt(mode, in.data(), key.data(), out);
      Bytes want = OpenSsl(EVP_des_ede3_ecb(), Expand(key), in, mode & 1);
      ASSERT_EQ(Hex(out, 8), Hex(want.data(), 8)) << "mode " << mode << " round " << round;
    }
  }
  uint8_t key[24] = {1}, in[8] = {2}, out[8];
  memset(out, 0xEE, sizeof out);
  for (int mode : {-1, 6, 99}) {
    TdeaCrypt(mode, in, key, out);
    EXPECT_EQ(Hex(out, 8), "EEEEEEEEEEEEEEEE") << mode;
  }
}

TEST(TdeaMac, mac_is_the_des_cbc_mac_of_the_zero_padded_data) {
  std::mt19937 rng(11);
  Bytes key(8);
  for (auto& b : key) b = uint8_t(rng());
  for (int length = 0; length <= 40; ++length) {
    Bytes data(static_cast<size_t>(length), 0);
    for (auto& b : data) b = uint8_t(rng());
    uint8_t mac[8];
    CalcMacTdea(0, key.data(), data.data(), length, mac);
    Bytes padded = data;
    padded.resize(length == 0 ? 8 : (size_t(length) + 7) / 8 * 8, 0);
    Bytes cbc = OpenSsl(EVP_des_ede3_cbc(), Expand(key), padded, true);
    EXPECT_EQ(Hex(mac, 8), Hex(cbc.data() + cbc.size() - 8, 8)) << "length " << length;
    // XOR only: every block folded, one encryption at the end.
    Bytes fold(8, 0);
    for (size_t i = 0; i < padded.size(); ++i) fold[i % 8] ^= padded[i];
    CalcMacTdea(1, key.data(), data.data(), length, mac);
    Bytes once = OpenSsl(EVP_des_ede3_ecb(), Expand(key), fold, true);
    EXPECT_EQ(Hex(mac, 8), Hex(once.data(), 8)) << "xor-only length " << length;
  }
}

TEST(TdeaMac, non_ascii_is_any_top_bit) {
  const uint8_t plain[] = "PLAIN TEXT 123", high[] = {'a', 0x80, 'b'};
  EXPECT_EQ(IsNonAscii(plain, int(sizeof plain - 1)), 0);
  EXPECT_EQ(IsNonAscii(high, 3), 1);
  EXPECT_EQ(IsNonAscii(high, 1), 0);
  EXPECT_EQ(IsNonAscii(high, 0), 0);
}

}  // namespace
