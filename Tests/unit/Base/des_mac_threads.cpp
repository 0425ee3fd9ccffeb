// Retail MACs computed on four threads at once agree with OpenSSL's DES:
// the DES working state belongs to each call, so concurrent calls never mix.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "Des.h"

namespace {

struct MacCase {
  unsigned char key[16];
  std::vector<unsigned char> msg;
  unsigned char want[8];
};

void OracleMac(MacCase& c) {
  DES_key_schedule k1, k2;
  DES_set_key_unchecked((const_DES_cblock*)c.key, &k1);
  DES_set_key_unchecked((const_DES_cblock*)(c.key + 8), &k2);
  std::vector<unsigned char> p(c.msg);
  p.resize((p.size() + 7) / 8 * 8, 0);
  DES_cblock h = {0};
  for (size_t b = 0; b < p.size() / 8; ++b) {
    DES_cblock x;
    for (int i = 0; i < 8; ++i) x[i] = h[i] ^ p[8 * b + i];
    if (b + 1 < p.size() / 8) {
      DES_ecb_encrypt(&x, &h, &k1, DES_ENCRYPT);
    } else {
      DES_ecb3_encrypt(&x, &h, &k1, &k2, &k1, DES_ENCRYPT);
    }
  }
  memcpy(c.want, h, 8);
}

}  // namespace

TEST(DesMacThreads, four_threads_of_macs_match_the_oracle) {
  const int kThreads = 4, kPerThread = 60;
  std::vector<std::vector<MacCase>> work(kThreads);
  std::mt19937 rng(4242);
  for (auto& w : work) {
    w.resize(kPerThread);
    for (auto& c : w) {
      for (auto& b : c.key) b = (unsigned char)rng();
      c.msg.resize(1 + rng() % 200);
      for (auto& b : c.msg) b = (unsigned char)rng();
      OracleMac(c);  // computed before the threads start: OpenSSL stays on this thread
    }
  }
  std::atomic<int> mismatches{0};
  std::atomic<int> firstBad{-1};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        MacCase& c = work[t][i];
        unsigned char mac[8];
        if (CalcRetailMac(mac, c.msg.data(), (int)c.msg.size(), c.key) != 0 || memcmp(mac, c.want, 8) != 0) {
          ++mismatches;
          int expected = -1;
          firstBad.compare_exchange_strong(expected, t * kPerThread + i);
        }
        unsigned char block[16];
        memcpy(block, c.key, 16);
        TripleDesDecrypt16(block, c.key);  // more DES traffic between the MACs
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(0, mismatches.load()) << "first mismatch at index " << firstBad.load();
}
