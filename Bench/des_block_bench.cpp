// Blocks per second of the two DES implementations beside OpenSSL's in the same
// run (alternating runs, median and min): DesBlockCrypt (table-driven, one block
// with its key schedule), DesCrypt (bit arrays, raw bytes in and out) and OpenSSL's
// DES_set_key_unchecked + DES_ecb_encrypt (a key schedule per block too, as both
// take the key with every block). The three are checked to agree first.
//
// Usage: des_block_bench [rounds (15)]
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Des.h"
#include "TableDes.h"
#include "bench_timing.h"

namespace {

void OpenSslBlock(unsigned char* out, const unsigned char* in, const unsigned char* key) {
  DES_key_schedule ks;
  DES_cblock k, i;
  memcpy(k, key, 8);
  memcpy(i, in, 8);
  DES_set_key_unchecked(&k, &ks);
  DES_ecb_encrypt(&i, reinterpret_cast<DES_cblock*>(out), &ks, DES_ENCRYPT);
}

template <typename F>
double PerBlock(int n, F&& f) {
  return SecondsOf([&] {
           for (int i = 0; i < n; ++i) f();
         }) /
         n;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 15;
  if (rounds < 1) rounds = 1;
  unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  unsigned char block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  unsigned char a[8], b[8], c[8];
  DesBlockCrypt(a, block, key, 1);
  DesCrypt(1, 'R', block, key, b);
  OpenSslBlock(c, block, key);
  if (memcmp(a, b, 8) != 0 || memcmp(a, c, 8) != 0) {
    printf("the three DES blocks differ\n");
    return 1;
  }
  volatile unsigned char sink = 0;
  const int tableBatch = 20000, bitBatch = 2000, opensslBatch = 100000;
  RatioFigure table = AlternatingRatio(
      rounds,
      [&] {
        return PerBlock(tableBatch, [&] {
          DesBlockCrypt(a, a, key, 1);
          sink = sink ^ a[0];
        });
      },
      [&] {
        return PerBlock(opensslBatch, [&] {
          OpenSslBlock(c, c, key);
          sink = sink ^ c[0];
        });
      });
  RatioFigure bits = AlternatingRatio(
      rounds,
      [&] {
        return PerBlock(bitBatch, [&] {
          DesCrypt(1, 'R', b, key, b);
          sink = sink ^ b[0];
        });
      },
      [&] {
        return PerBlock(opensslBatch, [&] {
          OpenSslBlock(c, c, key);
          sink = sink ^ c[0];
        });
      });
  PrintRatio("DesBlockCrypt, one block", "OpenSSL", table, 1e6, "us");
  PrintRatio("DesCrypt, one block", "OpenSSL", bits, 1e6, "us");
  printf("blocks per second: DesBlockCrypt %.0f, DesCrypt %.0f, OpenSSL %.0f\n", 1 / table.subject_median,
         1 / bits.subject_median, 1 / table.yardstick_median);
  return 0;
}
