// Reader of the configuration import file: KEY=VALUE lines in UTF-8, over a
// buffer so that it can be tested and fuzzed without files. Internal to the
// platform; the configuration store calls it from InitializeConfig.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace pc {

// Longest key the store accepts, and longest value an import line may carry.
constexpr std::size_t kMaxConfigKeyBytes = 128;
constexpr std::size_t kMaxImportValueBytes = 4096;

// Why `key` is not a valid store key (empty, too long, a blank, a control or
// non-ASCII byte), or nullptr when it is valid.
const char* config_key_problem(const char* key, std::size_t len);

// Called for each accepted pair; false stops the import.
using ImportSink = std::function<bool(const std::string& key, const std::string& value)>;

struct ImportResult {
  int accepted = 0;      // pairs handed to the sink
  int skipped = 0;       // malformed lines and refused values
  bool stopped = false;  // the sink asked to stop
};

// Parses the import text `data` of `len` bytes. Lines end with LF (a CR before it
// is dropped); a UTF-8 byte-order mark at the start is ignored; blank lines and
// lines whose first character is '#' are ignored. The key is everything before
// the first '=', the value everything after it (it may hold further '='). A line
// without '=' or with an invalid key is skipped; a value holding a zero byte or
// longer than kMaxImportValueBytes is refused. Each skipped line is reported on
// `diag` (nullptr: silent) with `source` and its line number, never with its
// contents, since a malformed line may hold a password.
ImportResult parse_import(const char* data, std::size_t len, const ImportSink& sink, const char* source,
                          std::FILE* diag);

}  // namespace pc
