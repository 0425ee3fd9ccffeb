// Reader of the configuration import file (KEY=VALUE lines), see config_import.h.
#include "config_import.h"

#include <cstring>

namespace pc {

// Gives nullptr for a usable key, else a fixed text that parse_import logs as the reason. The
// first bad byte decides which text. '=' is not refused here: parse_import cuts at the first one,
// so its keys cannot hold it.
const char* config_key_problem(const char* key, std::size_t len) {
  if (key == nullptr || len == 0) return "empty key";
  if (len > kMaxConfigKeyBytes) return "key longer than 128 bytes";
  for (std::size_t i = 0; i < len; ++i) {
    // Unsigned, or bytes above 0x7F could turn negative and be reported as control characters.
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c == ' ') return "key holds a blank";
    if (c < 0x20 || c == 0x7F) return "key holds a control character";
    if (c > 0x7F) return "key holds a non-ASCII byte";
  }
  return nullptr;
}

namespace {

// The key is passed only once it has been checked, so raw bytes of a bad key never reach the log;
// nor does a value.
void report(std::FILE* diag, const char* source, int line, const char* what, const std::string& key = std::string()) {
  if (diag == nullptr) return;
  if (key.empty())
    std::fprintf(diag, "config import %s line %d: skipped: %s\n", source, line, what);
  else
    std::fprintf(diag, "config import %s line %d: value of %s refused: %s\n", source, line, key.c_str(), what);
}

}  // namespace

ImportResult parse_import(const char* data, std::size_t len, const ImportSink& sink, const char* source,
                          std::FILE* diag) {
  ImportResult result;
  if (data == nullptr) return result;
  if (source == nullptr) source = "(buffer)";
  std::size_t pos = 0;
  // Left in, the mark would make the first key non-ASCII and hide a leading '#'.
  if (len >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos = 3;
  int line = 0;
  while (pos < len) {
    ++line;
    const char* start = data + pos;
    const void* nl = std::memchr(start, '\n', len - pos);
    std::size_t n = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : len - pos;
    // Advance before the '\r' is trimmed: "A=1\r\n" moves pos by 5, then n drops from 4 to 3.
    pos += n + (nl ? 1 : 0);
    if (n > 0 && start[n - 1] == '\r') --n;
    if (n == 0 || start[0] == '#') continue;

    // The first '=' splits: "A=B=C" gives key A and value "B=C", "A=" an empty value.
    const void* eq = std::memchr(start, '=', n);
    if (eq == nullptr) {
      report(diag, source, line, "no '='");
      ++result.skipped;
      continue;
    }
    const std::size_t keyLen = static_cast<std::size_t>(static_cast<const char*>(eq) - start);
    if (const char* why = config_key_problem(start, keyLen)) {
      report(diag, source, line, why);
      ++result.skipped;
      continue;
    }
    std::string key(start, keyLen);
    const char* value = start + keyLen + 1;
    const std::size_t valueLen = n - keyLen - 1;
    if (std::memchr(value, '\0', valueLen) != nullptr) {
      report(diag, source, line, "it holds a zero byte", key);
      ++result.skipped;
      continue;
    }
    if (valueLen > kMaxImportValueBytes) {
      report(diag, source, line, "longer than 4096 bytes", key);
      ++result.skipped;
      continue;
    }
    // Counted before the call, so the line on which sink stops the import is included.
    ++result.accepted;
    if (!sink(key, std::string(value, valueLen))) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

}  // namespace pc
