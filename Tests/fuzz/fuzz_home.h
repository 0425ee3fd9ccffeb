// A terminal home for a fuzz target, in a memory-backed folder (/dev/shm when it
// can be written, else TMPDIR or /tmp): home/app is made the working directory
// and home/keys/device.key holds a device key of the tests' own, so the store
// seals secrets as it does on a terminal. Removed when the target ends.
//
// The store syncs every write; on tmpfs a sync costs nothing, so a target that
// writes the store runs at thousands of inputs a second instead of hundreds.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The device key the seed store files were sealed with.
inline const char kDeviceKey[] = "5D1C7A0E93B24F68A1C3E5F70291B4D6E8FA0C2E4B6D8F1A3C5E7092B4D6F8A1";

inline std::string& HomeDir() {
  static std::string dir;
  return dir;
}

inline void RemoveHome() {
  std::error_code ec;
  if (!HomeDir().empty()) std::filesystem::remove_all(HomeDir(), ec);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) abort();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the home (once) and enters home/app. Its path.
inline const std::string& MakeHome(const char* name) {
  if (!HomeDir().empty()) return HomeDir();
  const char* tmp = getenv("TMPDIR");
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp != nullptr && *tmp ? tmp : "/tmp");
  std::string pattern = base + "/qel_fuzz_" + name + "_XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) abort();
  HomeDir() = pattern;
  atexit(RemoveHome);
  if (mkdir((pattern + "/app").c_str(), 0700) != 0 || mkdir((pattern + "/keys").c_str(), 0700) != 0) abort();
  WriteFile(pattern + "/keys/device.key", std::string(kDeviceKey) + "\n");
  if (chdir((pattern + "/app").c_str()) != 0) abort();
  return HomeDir();
}

}  // namespace fuzz
