// The display's picture cache (see picture_cache.h).
//
// Whether a kept picture still matches its file is judged from stat: device, inode,
// size, modification and change times. File times come from a clock that ticks
// coarsely (a jiffy on Linux, two seconds on FAT), so a file rewritten in place
// within one tick of being read can keep its stamp. A picture whose file times lie
// within the slack of the moment it was read is therefore "racy" (the term comes
// from git's index, which has the same problem): each use reads the file again and
// compares a hash of its bytes, until the file is older than the slack. The change
// time is part of the stamp because a copy may carry its old modification time
// (cp -p, an unpacked archive).
#include "picture_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>

#include "image.h"

namespace pc {

namespace {

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t Now() {
  struct timespec t {};
  clock_gettime(CLOCK_REALTIME, &t);  // the clock file times are taken from
  return Ns(t);
}

// Whether every pixel of the ARGB surface is opaque.
bool Opaque(IDirectFBSurface* surface, int w, int h) {
  void* data = nullptr;
  int pitch = 0;
  if (surface->Lock(surface, DSLF_READ, &data, &pitch) != DFB_OK) return false;
  bool opaque = true;
  for (int y = 0; y < h && opaque; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const char*>(data) + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w && opaque; ++x) opaque = (row[x] >> 24) == 0xFF;
  }
  surface->Unlock(surface);
  return opaque;
}

// The provider's picture scaled into a new w x h surface, transparent where the
// picture is.
std::shared_ptr<const Picture> Render(IDirectFB* dfb, IDirectFBImageProvider* provider, int w, int h) {
  IDirectFBSurface* surface = new_argb_surface(dfb, w, h);
  if (surface == nullptr) return nullptr;
  surface->Clear(surface, 0, 0, 0, 0);
  if (provider->RenderTo(provider, surface, nullptr) != DFB_OK) {
    surface->Release(surface);
    return nullptr;
  }
  return std::make_shared<const Picture>(surface, w, h, Opaque(surface, w, h));
}

// Decoded by DirectFB straight from the file.
std::shared_ptr<const Picture> DecodeFile(IDirectFB* dfb, const std::string& file, int w, int h) {
  IDirectFBImageProvider* provider = nullptr;
  if (dfb->CreateImageProvider(dfb, file.c_str(), &provider) != DFB_OK) return nullptr;
  std::shared_ptr<const Picture> picture = Render(dfb, provider, w, h);
  provider->Release(provider);
  return picture;
}

// Decoded from the file's bytes as read, so that the picture kept is the one the
// stamp and hash describe.
std::shared_ptr<const Picture> DecodeBytes(IDirectFB* dfb, const std::string& bytes, int w, int h) {
  DFBDataBufferDescription desc{};
  desc.flags = DBDESC_MEMORY;
  desc.memory.data = bytes.data();
  desc.memory.length = static_cast<unsigned int>(bytes.size());
  IDirectFBDataBuffer* buffer = nullptr;
  if (bytes.empty() || dfb->CreateDataBuffer(dfb, &desc, &buffer) != DFB_OK) return nullptr;
  IDirectFBImageProvider* provider = nullptr;
  std::shared_ptr<const Picture> picture;
  if (buffer->CreateImageProvider(buffer, &provider) == DFB_OK) {
    picture = Render(dfb, provider, w, h);
    provider->Release(provider);
  }
  buffer->Release(buffer);
  return picture;
}

// The whole regular file, with what fstat said of it just before the read and when.
bool ReadFile(const std::string& file, std::string& bytes, struct stat& st, int64_t& when) {
  when = Now();
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (off_t{1} << 31);
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = read(fd, &bytes[got], bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // shorter than fstat said: it is being rewritten, and its stamp will show it
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  close(fd);
  return ok;
}

}  // namespace

PictureCache::Stamp PictureCache::StampOf(const struct stat& st) {
  Stamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime_ns = Ns(st.st_mtim);
  s.ctime_ns = Ns(st.st_ctim);
  return s;
}

bool PictureCache::Racy(const Entry& e) const {
  return std::max(e.stamp.mtime_ns, e.stamp.ctime_ns) + slack_ns_ >= e.checked_ns;
}

void PictureCache::Drop(const Key& key) {
  auto found = index_.find(key);
  if (found == index_.end()) return;
  bytes_ -= found->second->picture->bytes();
  lru_.erase(found->second);
  index_.erase(found);
}

void PictureCache::Evict() {
  while (bytes_ > budget_ && !lru_.empty()) Drop(lru_.back().key);
}

void PictureCache::set_enabled(bool on) {
  enabled_ = on;
  if (on) return;
  lru_.clear();
  index_.clear();
  bytes_ = 0;
}

std::shared_ptr<const Picture> PictureCache::get(IDirectFB* dfb, const std::string& file, int w, int h) {
  if (!enabled_) {
    ++decodes_;
    return DecodeFile(dfb, file, w, h);
  }
  Key key{file, w, h};
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    Drop(key);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {  // not a file to keep a picture of
    Drop(key);
    ++decodes_;
    return DecodeFile(dfb, file, w, h);
  }
  auto found = index_.find(key);
  Entry* kept = found == index_.end() ? nullptr : &*found->second;
  if (kept != nullptr && !(kept->stamp == StampOf(st))) kept = nullptr;
  if (kept != nullptr && !Racy(*kept)) {
    lru_.splice(lru_.begin(), lru_, found->second);
    return kept->picture;
  }

  std::string bytes;
  int64_t when = 0;
  if (!ReadFile(file, bytes, st, when)) {
    Drop(key);
    return nullptr;
  }
  Stamp stamp = StampOf(st);
  size_t hash = std::hash<std::string_view>{}(bytes);
  if (kept != nullptr && kept->stamp == stamp && kept->hash == hash) {  // racy, and unchanged
    kept->checked_ns = when;
    lru_.splice(lru_.begin(), lru_, found->second);
    return kept->picture;
  }

  ++decodes_;
  std::shared_ptr<const Picture> picture = DecodeBytes(dfb, bytes, w, h);
  Drop(key);
  if (picture == nullptr) return nullptr;
  lru_.push_front(Entry{key, stamp, when, hash, picture});
  index_[key] = lru_.begin();
  bytes_ += picture->bytes();
  Evict();
  return picture;
}

}  // namespace pc
