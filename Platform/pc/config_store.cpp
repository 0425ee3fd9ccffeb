// The configuration store of the PC platform: keyed values kept in memory and in
// INTERNALCFG.XML (pugixml). Values are binary-safe; every write replaces the
// file atomically (temporary file in the same folder, fsync, rename, fsync of the
// folder), so a crash or power cut leaves either the old or the new store. Secret
// values are sealed with the device key before they reach the file. All calls are
// serialised by one lock; the import file is read by InitializeConfig. A thread's
// batch (config_batch.h, and the import) keeps its writes aside until its commit
// writes them all at once.
#include "config.h"
#include "config_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config_import.h"
#include "config_secret.h"
#include "durable.h"
#include "pc_internal.h"
#include "platform_log.h"

namespace {

// Keeps configuration entries in one in-memory map and rewrites the whole store file when an entry
// changes. The C functions at the end take the lock and call the single ConfigStore, whose methods
// do no locking themselves. InitializeConfig loads the file and then runs the import, whose pairs
// reach the store only if the callback puts them there; a read or write made before it loads the
// default file. put() changes memory first, then saves, and undoes the change if the save fails.
constexpr const char* kDefaultStoreFile = "INTERNALCFG.XML";
// Largest value PutCfgData accepts, and largest import file read.
constexpr int kMaxValueBytes = 65536;
constexpr off_t kMaxImportFileBytes = 16 * 1024 * 1024;

struct Entry {
  std::string value;             // the value (secrets are in the clear only in memory)
  std::string sealed;            // secrets: the sealed form written to the file
  bool unreadable = false;       // a sealed value that could not be opened: kept, reads as missing
  std::size_t sealedLength = 0;  // its length as the file gave it
};

// clear() alone would leave the characters in the buffer, and OPENSSL_cleanse is not optimised
// away.
void wipe(std::string& s) {
  if (!s.empty()) OPENSSL_cleanse(&s[0], s.size());
  s.clear();
}

bool valid_utf8_text(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += more + 1;
  }
  return true;
}

// Fixes the store's place at load time, so a later change of working directory does not move it.
// If the directory cannot be read, the relative name is kept.
std::string absolute_path(const std::string& file) {
  if (!file.empty() && file[0] == '/') return file;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return file;
  return std::string(cwd) + "/" + file;
}

// Gives the folder that write_file_atomic must sync: "/a/b" gives "/a", "/b" gives "/" and "b"
// gives ".".
std::string dir_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Replaces `path` by `data` atomically: a crash leaves the old or the new file.
// 0 on success, else the errno of the failure (the old file is then untouched).
int write_file_atomic(const std::string& path, const std::string& data) {
  // The temporary name must stay in the same folder: rename replaces a file atomically only within
  // one file system.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int err = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns zero is turned into an error, so the loop cannot spin without
      // progress.
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename; otherwise a power cut could leave the final name
  // on an incomplete file.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return err;
  }
  // Syncing the folder makes the rename itself durable. The new file is already in place here, so
  // a folder that cannot be opened does not change the result.
  const int dfd = ::open(dir_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

class ConfigStore {
 public:
  // Loads the store file (missing: empty store). Caller holds the lock.
  int load(const std::string& file);
  void ensure_loaded() {
    if (!loaded_) load(kDefaultStoreFile);
  }
  int get(const char* key, void* buf, int size);
  // The value as the calling thread sees it: its batch's value first, else the
  // stored one. nullptr when missing or unreadable.
  const Entry* find(const char* key) {
    ensure_loaded();
    if (key == nullptr) return nullptr;
    if (const Batch* b = own_batch()) {
      auto p = b->pending.find(key);
      if (p != b->pending.end()) return &p->second;
    }
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.unreadable) return nullptr;
    return &it->second;
  }
  int put(const char* key, const void* value, int length);

  // A batch of the calling thread: its writes stay aside (seen by that thread
  // only, never saved by another thread's write) until the outermost commit
  // moves them into the store and saves once.
  void begin_batch() {
    ensure_loaded();
    ++batches_[std::this_thread::get_id()].depth;
  }
  int commit_batch();

  std::mutex mu;

 private:
  struct Batch {
    int depth = 0;
    std::map<std::string, Entry> pending;
  };
  Batch* own_batch() {
    if (batches_.empty()) return nullptr;
    auto it = batches_.find(std::this_thread::get_id());
    return it == batches_.end() ? nullptr : &it->second;
  }
  void drop_batches() {
    for (auto& b : batches_)
      for (auto& e : b.second.pending) wipe(e.second.value);
    batches_.clear();
  }
  int save();
  bool device_key(std::string& why);
  void set_aside(const char* reason);

  bool loaded_ = false;
  std::string path_;
  std::map<std::string, Entry> entries_;
  std::optional<pc::DeviceKey> key_;
  std::map<std::thread::id, Batch> batches_;
};

// Constructed on the first call; the language makes that initialisation thread-safe.
ConfigStore& store() {
  static ConfigStore s;
  return s;
}

// Reads the key file on first need and caches the key until the next load(). A failure is not
// cached, so the next call tries the file again, and why is set only then.
bool ConfigStore::device_key(std::string& why) {
  if (key_) return true;
  pc::DeviceKey k{};
  if (!pc::load_device_key(pc::home_path("keys/device.key"), k, why)) return false;
  key_ = k;
  OPENSSL_cleanse(k.data(), k.size());
  return true;
}

void ConfigStore::set_aside(const char* reason) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string bad = path_ + ".bad-" + stamp;
  for (int n = 2; ::access(bad.c_str(), F_OK) == 0; ++n) bad = path_ + ".bad-" + stamp + "-" + std::to_string(n);
  if (::rename(path_.c_str(), bad.c_str()) == 0)
    std::fprintf(stderr, "config: %s %s; kept as %s\n", path_.c_str(), reason, bad.c_str());
  else
    std::fprintf(stderr, "config: %s %s; could not set it aside: %s\n", path_.c_str(), reason, std::strerror(errno));
}

int ConfigStore::load(const std::string& file) {
  for (auto& e : entries_) wipe(e.second.value);
  entries_.clear();
  key_.reset();
  loaded_ = true;
  drop_batches();
  path_ = absolute_path(file.empty() ? kDefaultStoreFile : file);
  ::unlink((path_ + ".tmp").c_str());

  std::string data;
  const int err = pc::read_whole_file(path_, data, INT_MAX);
  if (err == ENOENT) return 0;
  if (err != 0) {
    std::fprintf(stderr, "config: cannot read %s: %s; starting with an empty store\n", path_.c_str(),
                 std::strerror(err));
    return -1;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_utf8);
  const pugi::xml_node root = doc.child("config");
  if (!parsed || !root) {
    std::fprintf(stderr, "config: %s is not a readable store (%s at offset %ld)\n", path_.c_str(),
                 parsed ? "no <config> element" : parsed.description(), static_cast<long>(parsed.offset));
    set_aside("is corrupt");
    std::fprintf(stderr, "config: starting with an empty store\n");
    return -1;
  }

  int bad = 0;
  bool rewrite = false;
  std::string why;
  for (pugi::xml_node node : root.children("entry")) {
    const std::string key = node.attribute("key").value();
    const pugi::xml_attribute text = node.attribute("value");
    const pugi::xml_attribute hex = node.attribute("hex");
    const pugi::xml_attribute sealed = node.attribute("sealed");
    const pugi::xml_attribute len = node.attribute("len");
    Entry e;
    bool ok = pc::config_key_problem(key.data(), key.size()) == nullptr && entries_.count(key) == 0 &&
              (text ? 1 : 0) + (hex ? 1 : 0) + (sealed ? 1 : 0) == 1;
    if (ok && text) {
      e.value = text.value();
    } else if (ok && hex) {
      ok = pc::from_hex(hex.value(), e.value) && len && e.value.size() == static_cast<std::size_t>(len.as_llong(-1));
    } else if (ok && sealed) {
      // The store never writes an empty sealed value (a nonce and a tag at least):
      // one is damage, and kept it would read as a secret to seal afresh.
      e.sealed = sealed.value();
      ok = len && len.as_llong(-1) >= 0 && !e.sealed.empty();
      if (ok && device_key(why) && pc::open_config_value(*key_, key, e.sealed, e.value)) {
        ok = e.value.size() == static_cast<std::size_t>(len.as_llong(-1));
        if (!pc::is_secret_config_key(key)) {
          e.sealed.clear();
          rewrite = true;
        }
      } else if (ok) {
        e.unreadable = true;
        e.sealedLength = static_cast<std::size_t>(len.as_llong(-1));
      }
    }
    if (!ok) {
      ++bad;
      wipe(e.value);
      continue;
    }
    if (e.unreadable)
      std::fprintf(stderr, "config: the secret value of %s cannot be opened (%s); it reads as absent\n", key.c_str(),
                   key_ ? "wrong device key or altered" : why.c_str());
    if (pc::is_secret_config_key(key) && e.sealed.empty()) {
      // A secret kept in the clear (written before it was sealed): seal it now.
      if (device_key(why) && pc::seal_config_value(*key_, key, e.value, e.sealed)) rewrite = true;
    }
    entries_.emplace(key, std::move(e));
  }
  OPENSSL_cleanse(&data[0], data.size());
  if (bad > 0) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "holds %d unreadable entr%s", bad, bad == 1 ? "y" : "ies");
    set_aside(reason);
    rewrite = true;
  }
  if (rewrite) return save();
  return 0;
}

int ConfigStore::save() {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("config");
  for (const auto& [key, e] : entries_) {
    pugi::xml_node node = root.append_child("entry");
    node.append_attribute("key") = key.c_str();
    if (!e.sealed.empty()) {
      node.append_attribute("len") = static_cast<unsigned long long>(e.unreadable ? e.sealedLength : e.value.size());
      node.append_attribute("sealed") = e.sealed.c_str();
    } else if (valid_utf8_text(e.value)) {
      node.append_attribute("value") = e.value.c_str();
    } else {
      node.append_attribute("len") = static_cast<unsigned long long>(e.value.size());
      node.append_attribute("hex") = pc::to_hex(e.value).c_str();
    }
  }
  StringWriter w;
  doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
  const int err = write_file_atomic(path_, w.out);
  if (err != 0) {
    std::fprintf(stderr, "config: cannot write %s: %s; the store file is unchanged\n", path_.c_str(),
                 std::strerror(err));
    PC_LOG("config: store not written (errno %d)", err);
    return -1;
  }
  sysDurableWriteDone(path_.c_str());
  return 0;
}

// Returns the number of bytes copied, without the terminating zero, or -1 if the key is absent. A
// longer value is cut: "ABCDEFG" with size 5 copies "ABCD" and returns 4. With no buffer or no
// room an existing key gives 0.
int ConfigStore::get(const char* key, void* buf, int size) {
  const Entry* e = find(key);
  if (e == nullptr) return -1;
  if (buf == nullptr || size <= 0) return 0;
  const int n = static_cast<int>(std::min<std::size_t>(e->value.size(), static_cast<std::size_t>(size - 1)));
  std::memcpy(buf, e->value.data(), static_cast<std::size_t>(n));
  static_cast<char*>(buf)[n] = '\0';
  return n;
}

int ConfigStore::put(const char* key, const void* value, int length) {
  ensure_loaded();
  if (key == nullptr) return -1;
  if (const char* why = pc::config_key_problem(key, std::strlen(key))) {
    std::fprintf(stderr, "config: key refused: %s\n", why);
    return -1;
  }
  if (length < 0 || length > kMaxValueBytes || (value == nullptr && length > 0)) {
    std::fprintf(stderr, "config: value of %s refused: %s\n", key,
                 length > kMaxValueBytes ? "longer than 65536 bytes" : "no value");
    return -1;
  }
  Entry next;
  next.value.assign(static_cast<const char*>(value), static_cast<std::size_t>(length));
  const bool secret = pc::is_secret_config_key(key);
  Batch* batch = own_batch();
  const Entry* seen = find(key);
  if (seen != nullptr && seen->value == next.value) {
    wipe(next.value);
    return 0;  // unchanged
  }
  if (secret) {
    std::string why;
    if (!device_key(why) || !pc::seal_config_value(*key_, key, next.value, next.sealed)) {
      std::fprintf(stderr, "config: secret %s not stored: %s\n", key, why.empty() ? "sealing failed" : why.c_str());
      wipe(next.value);
      return -1;
    }
  }
  if (batch != nullptr) {
    Entry& slot = batch->pending[key];
    wipe(slot.value);
    slot = std::move(next);
    return 0;
  }
  auto it = entries_.find(key);
  std::optional<Entry> old;
  if (it != entries_.end()) {
    old = std::move(it->second);
    it->second = std::move(next);
  } else {
    it = entries_.emplace(key, std::move(next)).first;
  }
  if (save() != 0) {
    wipe(it->second.value);
    if (old)
      it->second = std::move(*old);
    else
      entries_.erase(it);
    return -1;
  }
  if (old) wipe(old->value);
  return 0;
}

int ConfigStore::commit_batch() {
  Batch* batch = own_batch();
  if (batch == nullptr) return -1;
  if (--batch->depth > 0) return 0;
  std::map<std::string, Entry> pending = std::move(batch->pending);
  batches_.erase(std::this_thread::get_id());

  // Move the changed values in, keeping the replaced ones to restore when the
  // save fails: then neither the file nor the memory holds any of the batch.
  std::vector<std::pair<std::string, std::optional<Entry>>> replaced;
  for (auto& [key, e] : pending) {
    auto it = entries_.find(key);
    if (it != entries_.end() && !it->second.unreadable && it->second.value == e.value) {
      wipe(e.value);
      continue;
    }
    if (it != entries_.end()) {
      replaced.emplace_back(key, std::move(it->second));
      it->second = std::move(e);
    } else {
      replaced.emplace_back(key, std::nullopt);
      entries_.emplace(key, std::move(e));
    }
  }
  if (replaced.empty()) return 0;
  const int result = save();
  for (auto& [key, old] : replaced) {
    if (result == 0) {
      if (old) wipe(old->value);
      continue;
    }
    auto it = entries_.find(key);
    wipe(it->second.value);
    if (old)
      it->second = std::move(*old);
    else
      entries_.erase(it);
  }
  return result;
}

}  // namespace

extern "C" {

int InitializeConfig(const char* storeFile, const char* importFile, CfgImportCallback cb) {
  ConfigStore& s = store();
  int result;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    result = s.load(storeFile ? storeFile : kDefaultStoreFile);
  }
  PC_LOG("config: store opened: result %d", result);
  if (importFile == nullptr || cb == nullptr) return result;

  std::string data;
  const int err = pc::read_whole_file(importFile, data, kMaxImportFileBytes);
  if (err == ENOENT) return result;
  if (err != 0) {
    std::fprintf(stderr, "config import %s: not read: %s\n", importFile,
                 err == EFBIG ? "larger than 16 MiB" : std::strerror(err));
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.begin_batch();
  }
  pc::parse_import(
      data.data(), data.size(),
      [cb](const std::string& key, const std::string& value) { return cb(nullptr, key.c_str(), value.c_str()) != 0; },
      importFile, stderr);
  OPENSSL_cleanse(&data[0], data.size());
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.commit_batch() != 0) result = -1;
  PC_LOG("config: import file taken: result %d", result);
  return result;
}

int CfgBatchBegin(void) {
  ConfigStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  s.begin_batch();
  return 0;
}

int CfgBatchCommit(void) {
  ConfigStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.commit_batch();
}

int GetCfgData(const char* key, void* buf, int size) {
  ConfigStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.get(key, buf, size);
}

// Reads leading digits, so "12abc" gives 12, while "abc" and an absent key both give 0. Larger
// numbers are clamped: "3000000000" gives INT_MAX.
int GetCfgInt(const char* key) {
  ConfigStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  const Entry* e = s.find(key);
  if (e == nullptr) return 0;
  const long long v = std::strtoll(e->value.c_str(), nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// An absent key and an empty value both give a zero character.
char GetCfgChar(const char* key) {
  ConfigStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  const Entry* e = s.find(key);
  return e == nullptr || e->value.empty() ? '\0' : e->value[0];
}

int PutCfgData(const char* key, const void* value, int length) {
  ConfigStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.put(key, value, length);
}

// Takes no lock itself, since PutCfgData does. The longest text, "-2147483648", needs 12 bytes
// with its zero.
int SetCfgInt(const char* key, int value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  return PutCfgData(key, text, n);
}

// The buffer belongs to the calling thread and is overwritten by its next call, so copy the result
// to keep it. Text beyond 255 characters is cut, and a null pattern gives an empty string.
char* ConfigPath(const char* pattern, ...) {
  thread_local char path[256];
  path[0] = '\0';
  if (pattern == nullptr) return path;
  va_list ap;
  va_start(ap, pattern);
  std::vsnprintf(path, sizeof path, pattern, ap);
  va_end(ap);
  return path;
}

}  // extern "C"
