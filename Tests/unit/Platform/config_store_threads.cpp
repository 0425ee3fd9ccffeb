// The configuration store used from several threads at once (run under TSan too):
// ConfigPath keeps one buffer per thread, and reads and writes are serialised.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace {

TEST(ConfigStoreThreads, config_path_keys_of_two_threads_never_mix) {
  std::atomic<int> wrong{0};
  // Each thread checks the key it built after giving the other time to build its own.
  auto build = [&](bool acquirer, const char* prefix) {
    for (int i = 0; i < 20000; ++i) {
      const char* key = acquirer ? ConfigPath("ACQS._%d.HOST.TID", i) : ConfigPath("SHEBA._%d.ID", i);
      std::this_thread::yield();
      const std::string expected = prefix + std::to_string(i) + (prefix[0] == 'A' ? ".HOST.TID" : ".ID");
      if (expected != key) ++wrong;
    }
  };
  std::thread a(build, true, "ACQS._");
  std::thread b(build, false, "SHEBA._");
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ConfigStoreThreads, concurrent_reads_and_writes_keep_every_last_value) {
  TempHome home(false);
  ProvideDeviceKey(home);
  ReopenStore();
  constexpr int kWriters = 4, kWrites = 15;
  auto value = [](int w, int i) {
    // Self-describing: "w:i:" then a filler whose length follows from i.
    return std::to_string(w) + ":" + std::to_string(i) + ":" + std::string(static_cast<size_t>(i * 37 % 500), 'a' + w);
  };
  auto consistent = [&](int w, const std::string& v) {
    int vw = -1, vi = -1;
    if (std::sscanf(v.c_str(), "%d:%d:", &vw, &vi) != 2) return false;
    return vw == w && vi >= 0 && vi < kWrites && v == value(w, vi);
  };
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back([&, w] {
      for (int i = 0; i < kWrites; ++i) {
        const std::string v = value(w, i);
        const char* key = ConfigPath("TEST._%d.VALUE", w);
        PutCfgData(key, v.data(), static_cast<int>(v.size()));
        if (w == 0) SetCfgInt("TRANSACTION.STAN", i);
      }
    });
  for (int r = 0; r < 2; ++r)
    threads.emplace_back([&] {
      while (!done) {
        for (int w = 0; w < kWriters; ++w) {
          const std::string v = StoredValue(ConfigPath("TEST._%d.VALUE", w));
          if (v != "<absent>" && !consistent(w, v)) ++torn;
        }
        GetCfgInt("TRANSACTION.STAN");
      }
    });
  for (int w = 0; w < kWriters; ++w) threads[static_cast<size_t>(w)].join();
  done = true;
  for (size_t t = kWriters; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(torn.load(), 0);
  ReopenStore();
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(StoredValue(ConfigPath("TEST._%d.VALUE", w)), value(w, kWrites - 1));
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), kWrites - 1);
}

}  // namespace
