// Configuration store figures on a real file in a temporary terminal home (a store
// of 500 keys), each beside a yardstick measured in the same run, in alternating
// runs (median and min):
//  - PutCfgData (an atomic, synced rewrite of the store) against a raw atomic
//    rewrite of a file of the same size (write to a temporary file, fsync, rename,
//    fsync of the folder);
//  - GetCfgData of one key (served from memory) against a look-up of the same key
//    in a std::map of the same 500 keys under a mutex, the value copied out.
//
// Usage: config_store_bench [rounds (11)]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "bench_timing.h"
#include "config.h"

namespace fs = std::filesystem;

namespace {

// An atomic rewrite of `path` with `bytes` bytes, as a store save does it.
void RawAtomicWrite(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0) exit(1);
  close(fd);
  if (rename(tmp.c_str(), path.c_str()) != 0) exit(1);
  int dfd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 11;
  if (rounds < 1) return 1;
  std::string root = (fs::temp_directory_path() / "qelbench.XXXXXX").string();
  if (!mkdtemp(root.data())) return 1;
  fs::create_directories(root + "/app");
  fs::create_directories(root + "/keys");
  std::ofstream(root + "/keys/device.key") << "0F1E2D3C4B5A69788796A5B4C3D2E1F00112233445566778899AABBCCDDEEFF0\n";
  const fs::path oldCwd = fs::current_path();
  fs::current_path(root + "/app");

  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  std::map<std::string, std::string> table;  // the yardstick's copy of the keys
  for (int k = 0; k < 497; ++k) {
    const std::string v = "value of setting " + std::to_string(k);
    PutCfgData(ConfigPath("BENCH._%d.SETTING", k), v.data(), static_cast<int>(v.size()));
    table[ConfigPath("BENCH._%d.SETTING", k)] = v;
  }
  PutCfgData("TERMINAL.SEC_M", "0123456789ABCDEF", 16);
  PutCfgData("TERMINAL.PASSWORDS.USER", "00000000", 8);
  SetCfgInt("TRANSACTION.STAN", 0);
  table["TERMINAL.SEC_M"] = "0123456789ABCDEF";
  table["TERMINAL.PASSWORDS.USER"] = "00000000";
  table["TRANSACTION.STAN"] = "0";
  struct stat st {};
  stat("INTERNALCFG.XML", &st);
  const std::string same_size(static_cast<size_t>(st.st_size), 'x');
  std::printf("config store bench: 500 keys, %lld bytes, in %s, %d alternating rounds\n",
              static_cast<long long>(st.st_size), fs::current_path().c_str(), rounds);

  const int puts = 50;
  int stan = 0;
  PrintRatio("PutCfgData x50", "raw atomic rewrite of as many bytes x50",
             AlternatingRatio(
                 rounds,
                 [&] {
                   return SecondsOf([&] {
                     for (int i = 0; i < puts; ++i) SetCfgInt("TRANSACTION.STAN", ++stan);
                   });
                 },
                 [&] {
                   return SecondsOf([&] {
                     for (int i = 0; i < puts; ++i) RawAtomicWrite("RAW.XML", same_size);
                   });
                 }));

  const int gets = 200000;
  char buf[64];
  long sum = 0;
  std::mutex mu;
  PrintRatio("GetCfgData x200000", "std::map look-up under a mutex x200000",
             AlternatingRatio(
                 rounds,
                 [&] {
                   return SecondsOf([&] {
                     for (int i = 0; i < gets; ++i) sum += GetCfgData("BENCH._250.SETTING", buf, sizeof buf);
                   });
                 },
                 [&] {
                   return SecondsOf([&] {
                     for (int i = 0; i < gets; ++i) {
                       std::lock_guard<std::mutex> lock(mu);
                       auto it = table.find("BENCH._250.SETTING");
                       size_t n = std::min(it->second.size(), sizeof buf);
                       std::memcpy(buf, it->second.data(), n);
                       sum += static_cast<long>(n);
                     }
                   });
                 }));
  std::printf("  (checksum %ld)\n", sum);

  fs::current_path(oldCwd);
  fs::remove_all(root);
  return 0;
}
