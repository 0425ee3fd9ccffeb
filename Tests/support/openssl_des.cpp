// The tests' DES on OpenSSL EVP (see openssl_des.h).
#include "openssl_des.h"

#include <openssl/evp.h>

namespace {

std::string Evp(const EVP_CIPHER* c, const std::string& key, const std::string& data, bool enc) {
  const std::string iv(8, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(data.size() + 16, '\0');
  int n = 0, m = 0;
  EVP_CipherInit_ex(ctx, c, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                    reinterpret_cast<const unsigned char*>(iv.data()), enc);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                   reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(size_t(n + m));
  return out;
}

}  // namespace

std::string OpenSslTripleDes(const std::string& key, const std::string& data, bool encrypt) {
  return Evp(EVP_des_ede_ecb(), key, data, encrypt);
}

// Single DES in CBC under K1 (as triple DES with K1 || K1), then the last block
// decrypted under K2 and encrypted under K1.
std::string OpenSslRetailMac(const std::string& key, std::string data) {
  if (data.size() % 8) data.append(8 - data.size() % 8, '\0');
  std::string k1 = key.substr(0, 8), k2 = key.substr(8);
  std::string cbc = Evp(EVP_des_ede_cbc(), k1 + k1, data, true);
  std::string last = cbc.substr(cbc.size() - 8);
  return Evp(EVP_des_ede_ecb(), k1 + k1, Evp(EVP_des_ede_ecb(), k2 + k2, last, false), true);
}
