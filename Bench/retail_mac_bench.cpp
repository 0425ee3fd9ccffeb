// Retail MAC figures beside OpenSSL's DES in the same run (alternating runs,
// median and min): CalcRetailMac of a typical 120-byte request and of a
// 1024-byte message against the same MAC made with OpenSSL's single DES
// (key schedules set up on every call, as CalcRetailMac takes the key each
// time), and one DES block. The two MACs are checked to agree first.
//
// Usage: retail_mac_bench [rounds (15)]
#define OPENSSL_SUPPRESS_DEPRECATED  // the single-DES block calls: no EVP cipher without the legacy provider
#include <openssl/crypto.h>
#include <openssl/des.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Des.h"
#include "bench_timing.h"

namespace {

// ISO/IEC 9797-1 MAC algorithm 3 (X9.19), padding method 1, on OpenSSL's DES.
void OpenSslRetailMac(unsigned char* out, const unsigned char* data, int length, const unsigned char* key) {
  DES_key_schedule k1, k2;
  DES_cblock block;
  memcpy(block, key, 8);
  DES_set_key_unchecked(&block, &k1);
  memcpy(block, key + 8, 8);
  DES_set_key_unchecked(&block, &k2);
  unsigned char chain[8] = {0};
  for (int at = 0; at < length; at += 8) {
    for (int i = 0; i < 8 && at + i < length; ++i) chain[i] ^= data[at + i];
    memcpy(block, chain, 8);
    DES_ecb_encrypt(&block, reinterpret_cast<DES_cblock*>(chain), &k1, DES_ENCRYPT);
  }
  memcpy(block, chain, 8);
  DES_ecb_encrypt(&block, reinterpret_cast<DES_cblock*>(chain), &k2, DES_DECRYPT);
  memcpy(block, chain, 8);
  DES_ecb_encrypt(&block, reinterpret_cast<DES_cblock*>(out), &k1, DES_ENCRYPT);
  OPENSSL_cleanse(&k1, sizeof k1);
  OPENSSL_cleanse(&k2, sizeof k2);
  OPENSSL_cleanse(chain, sizeof chain);
}

// Seconds per call of f over a batch of n calls.
template <typename F>
double PerCall(int n, F&& f) {
  return SecondsOf([&] {
           for (int i = 0; i < n; ++i) f();
         }) /
         n;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 15;
  if (rounds < 1) rounds = 1;
  unsigned char key[16], msg[1024], mac[8], oracle[8];
  for (int i = 0; i < 16; ++i) key[i] = (unsigned char)(37 * i + 11);
  for (int i = 0; i < 1024; ++i) msg[i] = (unsigned char)(i * 7);
  for (int length : {1, 7, 8, 9, 120, 1024}) {
    CalcRetailMac(mac, msg, length, key);
    OpenSslRetailMac(oracle, msg, length, key);
    if (memcmp(mac, oracle, 8) != 0) {
      printf("CalcRetailMac of %d bytes differs from the MAC on OpenSSL's DES\n", length);
      return 1;
    }
  }
  volatile unsigned char sink = 0;

  for (int length : {120, 1024}) {
    // Batches of some 10-20 ms each, both sides.
    int mine = length == 120 ? 400 : 50, theirs = mine * 20;
    RatioFigure f = AlternatingRatio(
        rounds,
        [&] {
          return PerCall(mine, [&] {
            CalcRetailMac(mac, msg, length, key);
            sink = sink ^ mac[0];
          });
        },
        [&] {
          return PerCall(theirs, [&] {
            OpenSslRetailMac(oracle, msg, length, key);
            sink = sink ^ oracle[0];
          });
        });
    char name[64];
    snprintf(name, sizeof name, "CalcRetailMac %d bytes", length);
    PrintRatio(name, "OpenSSL DES retail MAC", f, 1e6, "us");
  }

  unsigned char block[8], other[8];
  memcpy(block, msg, 8);
  memcpy(other, msg, 8);
  RatioFigure des = AlternatingRatio(
      rounds,
      [&] {
        return PerCall(4000, [&] {
          DesCrypt(1, 'R', block, key, block);
          sink = sink ^ block[0];
        });
      },
      [&] {
        return PerCall(40000, [&] {
          DES_key_schedule ks;
          DES_cblock k, in;
          memcpy(k, key, 8);
          memcpy(in, other, 8);
          DES_set_key_unchecked(&k, &ks);
          DES_ecb_encrypt(&in, reinterpret_cast<DES_cblock*>(other), &ks, DES_ENCRYPT);
          sink = sink ^ other[0];
        });
      });
  PrintRatio("DesCrypt one block (raw key)", "OpenSSL DES key schedule + block", des, 1e6, "us");
  return 0;
}
