/*
 * Opens and reads the configuration store for tests, and searches raw bytes for a secret in three
 * spellings.
 */
#include "config_store_support.h"

#include <cctype>
#include <vector>

#include "config.h"
#include "temp_home.h"

void ProvideDeviceKey(const TempHome& home) {
  WriteFileBytes(home.path("keys/device.key"), "5D1C7A0E93B24F68A1C3E5F70291B4D6E8FA0C2E4B6D8F1A3C5E7092B4D6F8A1\n");
}

void ReopenStore() { InitializeConfig("INTERNALCFG.XML", nullptr, nullptr); }

std::string StoredValue(const char* key) {
  std::vector<char> buf(70000);
  const int n = GetCfgData(key, buf.data(), static_cast<int>(buf.size()));
  // A negative result means there is no value; a length of zero gives an empty string instead, so
  // the two stay distinct.
  if (n < 0) return "<absent>";
  return std::string(buf.data(), static_cast<size_t>(n));
}

bool HoldsSecret(const std::string& bytes, const std::string& secret) {
  static const char upper[] = "0123456789ABCDEF", lower[] = "0123456789abcdef";
  std::string hu, hl;
  // Unsigned bytes keep both halves within 0 to 15: byte A5 gives "A5" and "a5".
  for (unsigned char c : secret) {
    hu += upper[c >> 4];
    hu += upper[c & 15];
    hl += lower[c >> 4];
    hl += lower[c & 15];
  }
  return bytes.find(secret) != std::string::npos || bytes.find(hu) != std::string::npos ||
         bytes.find(hl) != std::string::npos;
}
