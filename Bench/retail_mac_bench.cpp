// Retail MAC figures: CalcRetailMac of a 1024-byte message (and of a typical
// 120-byte request), and one single DES block, in microseconds per call.
//
// Usage: retail_mac_bench [iterations (2000)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Des.h"
#include "bench_timing.h"

int main(int argc, char** argv) {
  int iterations = argc > 1 ? atoi(argv[1]) : 2000;
  if (iterations < 1) iterations = 1;
  unsigned char key[16], msg[1024], mac[8];
  for (int i = 0; i < 16; ++i) key[i] = (unsigned char)(37 * i + 11);
  for (int i = 0; i < 1024; ++i) msg[i] = (unsigned char)(i * 7);
  volatile unsigned char sink = 0;

  double mac1024 = MicrosPerCall(iterations, [&] {
    CalcRetailMac(mac, msg, 1024, key);
    sink = sink ^ mac[0];
  });
  double mac120 = MicrosPerCall(iterations, [&] {
    CalcRetailMac(mac, msg, 120, key);
    sink = sink ^ mac[0];
  });
  unsigned char block[8];
  memcpy(block, msg, 8);
  double des = MicrosPerCall(iterations * 10, [&] {
    DesCrypt(1, 'R', block, key, block);
    sink = sink ^ block[0];
  });
  printf("CalcRetailMac 1024 bytes: %.1f us per MAC (%.2f MB/s)\n", mac1024, 1024.0 / mac1024);
  printf("CalcRetailMac 120 bytes:  %.1f us per MAC\n", mac120);
  printf("DES one block (raw):      %.2f us\n", des);
  return 0;
}
