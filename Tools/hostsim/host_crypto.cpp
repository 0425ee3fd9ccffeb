// Host simulator's DES-based cryptography (see host_crypto.h).
#include "host_crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace hostsim {

namespace {

// Two-key triple DES of whole blocks in one cipher call, no padding, IV zero.
std::string TripleDes(const EVP_CIPHER* cipher, const std::string& key, const std::string& data, bool encrypt) {
  if (key.size() != 16 || data.size() % 8) return {};
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string out(data.size() + 8, '\0');
  int n = 0, tail = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const unsigned char iv[8] = {0};
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, iv, encrypt ? 1 : 0) != 1) return {};
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
    return {};
  out.resize(size_t(n) + size_t(tail));
  return out;
}

// Single DES as two-key EDE with both halves equal (OpenSSL 3 keeps plain DES
// in its legacy provider only).
std::string SingleDes(const std::string& k8, const std::string& block, bool encrypt) {
  return TripleDes(EVP_des_ede_ecb(), k8 + k8, block, encrypt);
}

}  // namespace

std::string TripleDesEcb(const std::string& key, const std::string& data, bool encrypt) {
  return TripleDes(EVP_des_ede_ecb(), key, data, encrypt);
}

std::string RetailMac(const std::string& key, const std::string& data) {
  if (key.size() != 16) return {};
  std::string padded = data;
  if (padded.empty() || padded.size() % 8) padded.append(8 - padded.size() % 8, '\0');
  const std::string k1 = key.substr(0, 8), k2 = key.substr(8, 8);
  // DES-CBC under K1 over every block, in one cipher call: its last block is the chain.
  std::string cbc = TripleDes(EVP_des_ede_cbc(), k1 + k1, padded, true);
  if (cbc.size() != padded.size()) return {};
  return SingleDes(k1, SingleDes(k2, cbc.substr(cbc.size() - 8), false), true);
}

std::optional<std::string> DecodePinBlock(const std::string& block, const std::string& pin_key,
                                          const std::string& pan) {
  if (block.size() != 8 || pan.size() < 13) return std::nullopt;
  std::string clear = TripleDesEcb(pin_key, block, false);
  if (clear.size() != 8) return std::nullopt;
  // PAN field: four zero nibbles, then the 12 digits before the check digit.
  std::string digits = "0000" + pan.substr(pan.size() - 13, 12);
  for (int i = 0; i < 8; ++i) {
    int b = ((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0');
    clear[i] = char(clear[i] ^ b);
  }
  std::string nibbles;
  for (unsigned char c : clear) {
    nibbles.push_back(char(c >> 4));
    nibbles.push_back(char(c & 0x0F));
  }
  Wipe(clear);
  std::optional<std::string> pin;
  int length = static_cast<unsigned char>(nibbles[1]);
  bool ok = nibbles[0] == 0 && length >= 4 && length <= 12;
  std::string p;
  for (int i = 0; ok && i < 14; ++i) {
    int v = static_cast<unsigned char>(nibbles[2 + i]);
    if (i < length) {
      if (v > 9)
        ok = false;
      else
        p.push_back(char('0' + v));
    } else if (v != 0x0F) {
      ok = false;
    }
  }
  if (ok) pin = p;
  Wipe(p);
  Wipe(nibbles);
  return pin;
}

void Wipe(std::string& s) {
  // A plain memset before clear() could be optimized away; OPENSSL_cleanse is not. It must run
  // first, while size() still covers the secret.
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

}  // namespace hostsim
