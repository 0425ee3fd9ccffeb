// Configuration store timings on a real file in a temporary terminal home:
// 1000 PutCfgData (each an atomic, synced rewrite) on a store of 500 keys, and
// GetCfgData of one key (served from memory).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main() {
  std::string root = (fs::temp_directory_path() / "qelbench.XXXXXX").string();
  if (!mkdtemp(root.data())) return 1;
  fs::create_directories(root + "/app");
  fs::create_directories(root + "/keys");
  std::ofstream(root + "/keys/device.key")
      << "0F1E2D3C4B5A69788796A5B4C3D2E1F00112233445566778899AABBCCDDEEFF0\n";
  const fs::path oldCwd = fs::current_path();
  fs::current_path(root + "/app");

  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  for (int k = 0; k < 497; ++k) {
    const std::string v = "value of setting " + std::to_string(k);
    PutCfgData(ConfigPath("BENCH._%d.SETTING", k), v.data(), static_cast<int>(v.size()));
  }
  PutCfgData("TERMINAL.SEC_M", "0123456789ABCDEF", 16);
  PutCfgData("TERMINAL.PASSWORDS.USER", "00000000", 8);
  SetCfgInt("TRANSACTION.STAN", 0);
  struct stat st {};
  stat("INTERNALCFG.XML", &st);

  const int puts = 1000;
  auto t0 = Clock::now();
  for (int i = 1; i <= puts; ++i) SetCfgInt("TRANSACTION.STAN", i);
  const double putMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

  const int gets = 1000000;
  char buf[64];
  long sum = 0;
  t0 = Clock::now();
  for (int i = 0; i < gets; ++i) sum += GetCfgData("BENCH._250.SETTING", buf, sizeof buf);
  const double getNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / gets;

  std::printf("store of 500 keys, %lld bytes, in %s\n", static_cast<long long>(st.st_size),
              fs::current_path().c_str());
  std::printf("PutCfgData: %d writes in %.1f ms, %.3f ms each\n", puts, putMs, putMs / puts);
  std::printf("GetCfgData: %.0f ns each (%d reads, checksum %ld)\n", getNs, gets, sum);

  fs::current_path(oldCwd);
  fs::remove_all(root);
  return 0;
}
