// The conversions that return a static result keep one buffer per thread:
// threads formatting at the same time never see each other's text.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Conversions.h"

TEST(ResultBuffersThreads, each_thread_keeps_its_own_result) {
  const char* inputs[] = {"1000", "7654321", "000001000", "123456789012"};
  const char* commas[] = {"1,000", "7,654,321", "000,001,000", "123,456,789,012"};
  std::atomic<int> bad{0};
  std::vector<const void*> buffers(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::string persian = ToPersianDigits(inputs[t]);
      buffers[t] = FormatAmountCommas(inputs[t]);
      for (int i = 0; i < 20000; ++i) {
        const char* c = FormatAmountCommas(inputs[t]);
        const char* b = Int64ToBase(t * 1000 + i % 7, 10);
        const char* p = ToPersianDigits(inputs[t]);
        if (strcmp(c, commas[t]) != 0 || std::stol(b) != t * 1000 + i % 7 || persian != p) ++bad;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(0, bad.load());
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(buffers[i], buffers[j]);
}
