// Pictures decoded once: each PNG the screens draw is decoded and scaled at its first
// use and kept as an ARGB surface of the size it is drawn at, keyed by file name and
// size. A waiting screen is drawn several times in every host exchange; decoding and
// rescaling its pictures each time was most of the terminal's CPU in an exchange.
//
// A kept picture is checked against its file on every use (one stat), so a picture
// replaced on disk - by a test or a download from the terminal manager - is decoded
// again. The cache holds at most a fixed number of bytes and drops the least
// recently drawn pictures beyond that. It is not locked: its owner (the display)
// serialises the calls.
#pragma once

#include <directfb.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace pc {

// A decoded picture at its drawn size.
struct Picture {
  Picture(IDirectFBSurface* s, int width, int height, bool all_opaque)
      : surface(s), w(width), h(height), opaque(all_opaque) {}
  ~Picture() { surface->Release(surface); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  IDirectFBSurface* surface;
  int w, h;
  bool opaque;  // every pixel opaque: it can be copied rather than blended
  size_t bytes() const { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
};

class PictureCache {
 public:
  // About 30 pictures of the whole drawing area (320 x 216 ARGB is 270 kB).
  static constexpr size_t kDefaultBudget = 8u << 20;

  // File times this close to the moment a file was read cannot vouch for its bytes
  // (see picture_cache.cpp): two seconds, the coarsest file-time tick in use.
  static constexpr int64_t kDefaultSlackNs = 2'000'000'000;

  explicit PictureCache(size_t budget = kDefaultBudget, int64_t slack_ns = kDefaultSlackNs)
      : budget_(budget), slack_ns_(slack_ns) {}

  // The picture in file decoded at w x h, or nullptr when the file cannot be read or
  // decoded. The caller's reference keeps the surface alive while the cache moves on.
  std::shared_ptr<const Picture> get(IDirectFB* dfb, const std::string& file, int w, int h);

  // Off: every get decodes the file again and nothing is kept (the display as it was
  // before the cache; benchmarks compare the two).
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }

  struct Stats {
    unsigned long decodes = 0;  // files decoded since the start
    size_t entries = 0;
    size_t bytes = 0;  // pixels held
  };
  Stats stats() const { return {decodes_, lru_.size(), bytes_}; }

 private:
  // What stat says of a file; a rewrite changes at least one field (see Racy).
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const Stamp& o) const {
      return dev == o.dev && ino == o.ino && size == o.size && mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns;
    }
  };
  using Key = std::tuple<std::string, int, int>;
  struct Entry {
    Key key;
    Stamp stamp;
    int64_t checked_ns = 0;  // when the file was last seen to hold these pixels
    size_t hash = 0;         // of the file's bytes, for a check when the stamp cannot tell
    std::shared_ptr<const Picture> picture;
  };

  static Stamp StampOf(const struct stat& st);
  bool Racy(const Entry& e) const;
  void Drop(const Key& key);
  void Evict();

  size_t budget_;
  int64_t slack_ns_;
  bool enabled_ = true;
  unsigned long decodes_ = 0;
  size_t bytes_ = 0;
  std::list<Entry> lru_;  // most recently drawn first
  std::map<Key, std::list<Entry>::iterator> index_;
};

}  // namespace pc
