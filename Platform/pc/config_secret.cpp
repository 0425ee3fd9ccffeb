// Secret values of the configuration store, sealed with AES-256-GCM (OpenSSL)
// under the device key; see config_secret.h.
#include "config_secret.h"

#include "pc_text.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace pc {

namespace {

// Seals and opens single configuration values with an authenticated cipher, and converts between
// bytes and the hex text the store file holds. load_device_key must succeed first, as its 32 bytes
// are the key for both directions. seal_config_value lays nonce, ciphertext and tag in one buffer
// and passes it through to_hex; open_config_value takes the same layout apart after from_hex. The
// functions share no state, and each fills its result only on success.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

}  // namespace

bool is_secret_config_key(const std::string& key) {
  return key == "TERMINAL.SEC_M" || key == "TERMINAL.SEC_P" || key == "TERMINAL.SEC_D" ||
         key.compare(0, 19, "TERMINAL.PASSWORDS.") == 0 || key == "CLUB.REGISTRATION.BLOCK" ||
         // the card the PIN-pad bill payment starts from
         key.compare(0, 23, "TRANSACTION.PINPADCARD.") == 0;
}

std::string to_hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps the shift from giving a negative index for bytes above 0x7F: 0xAF
  // gives 10 and 15, "AF".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Decodes into a local string and swaps at the end, so a bad digit leaves bytes as it was. Empty
// text is valid and gives empty bytes.
bool from_hex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  std::string out(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<char>(hi << 4 | lo);
  }
  bytes.swap(out);
  return true;
}

bool load_device_key(const std::string& path, DeviceKey& key, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "device key " + path + " missing";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string hex = text.str();
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ' || hex.back() == '\t'))
    hex.pop_back();
  std::string bytes;
  const bool ok = hex.size() == 64 && from_hex(hex, bytes);
  if (ok) std::memcpy(key.data(), bytes.data(), key.size());
  OPENSSL_cleanse(&hex[0], hex.size());
  if (!bytes.empty()) OPENSSL_cleanse(&bytes[0], bytes.size());
  if (!ok) why = "device key " + path + " is not 64 hexadecimal digits";
  return ok;
}

bool seal_config_value(const DeviceKey& key, const std::string& name, const std::string& plain,
                       std::string& sealedHex) {
  std::string blob(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* p = reinterpret_cast<unsigned char*>(&blob[0]);
  if (RAND_bytes(p, kNonceBytes) != 1) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int n = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), p) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(name.data()),
                        static_cast<int>(name.size())) != 1)
    return false;
  if (!plain.empty() &&
      EVP_EncryptUpdate(ctx.get(), p + kNonceBytes, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1)
    return false;
  if (EVP_EncryptFinal_ex(ctx.get(), p + kNonceBytes + plain.size(), &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, p + kNonceBytes + plain.size()) != 1)
    return false;
  sealedHex = to_hex(blob);
  return true;
}

bool open_config_value(const DeviceKey& key, const std::string& name, const std::string& sealedHex,
                       std::string& plain) {
  std::string blob;
  if (!from_hex(sealedHex, blob) || blob.size() < kNonceBytes + kTagBytes) return false;
  const std::size_t len = blob.size() - kNonceBytes - kTagBytes;
  auto* p = reinterpret_cast<unsigned char*>(&blob[0]);
  std::string out(len, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int n = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), p) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(name.data()),
                              static_cast<int>(name.size())) == 1;
  if (ok && len > 0)
    ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(&out[0]), &n, p + kNonceBytes,
                           static_cast<int>(len)) == 1;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, p + kNonceBytes + len) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(&out[0]) + len, &n) == 1;
  if (!ok) {
    if (!out.empty()) OPENSSL_cleanse(&out[0], out.size());
    return false;
  }
  plain.swap(out);
  if (!out.empty()) OPENSSL_cleanse(&out[0], out.size());
  return true;
}

}  // namespace pc
