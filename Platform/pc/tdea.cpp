// TDEA on OpenSSL's triple DES (EVP des-ede3, ECB, no padding): a single-DES key
// K runs as K K K and a two-key one K1 K2 as K1 K2 K1, which compute the same.
// Key bytes are wiped after use and never logged.
#include "tdea.h"

#include <openssl/evp.h>
#include <string.h>

extern "C" int TDEA(const uint8_t* in, uint8_t* out, const uint8_t* key, int keyLen, int encrypt) {
  if (in == nullptr || out == nullptr || key == nullptr) return -1;
  if (keyLen != 8 && keyLen != 16 && keyLen != 24) return -1;
  uint8_t k[24];
  memcpy(k, key, 8);
  memcpy(k + 8, keyLen == 8 ? key : key + 8, 8);
  memcpy(k + 16, keyLen == 24 ? key + 16 : key, 8);
  int result = -1;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  uint8_t block[16];
  int n = 0;
  if (ctx != nullptr && EVP_CipherInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_CipherUpdate(ctx, block, &n, in, 8) == 1 && n == 8) {
    memcpy(out, block, 8);
    result = 0;
  }
  EVP_CIPHER_CTX_free(ctx);
  explicit_bzero(k, sizeof k);
  explicit_bzero(block, sizeof block);
  return result;
}
