// Helpers shared by the benchmarks.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

// Mean microseconds per call of f over `iterations` calls, after one warm-up call.
template <typename F>
double MicrosPerCall(int iterations, F&& f) {
  using Clock = std::chrono::steady_clock;
  f();
  auto t0 = Clock::now();
  for (int i = 0; i < iterations; ++i) f();
  std::chrono::duration<double, std::micro> d = Clock::now() - t0;
  return d.count() / iterations;
}

// Runs f with standard output sent to /dev/null (the code under test prints
// diagnostics that would swamp the figures).
template <typename F>
void Quiet(F&& f) {
  fflush(stdout);
  int saved = dup(1);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 1);
  f();
  fflush(stdout);
  dup2(saved, 1);
  close(devnull);
  close(saved);
}

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// One figure beside its yardstick, measured in alternating runs of the same
// process so that both see the same machine state.
struct RatioFigure {
  double subject_median, subject_min;
  double yardstick_median, yardstick_min;
  double ratio_median() const { return subject_median / yardstick_median; }
  double ratio_min() const { return subject_min / yardstick_min; }
};

// Seconds of one call of f.
template <typename F>
double SecondsOf(F&& f) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs subject and yardstick `rounds` times each, alternating (which one goes
// first alternates too); `before` runs ahead of every single run (to drop the
// page cache for a cold figure, say). Each callable returns its own seconds, so
// it can leave set-up out of the figure.
inline RatioFigure AlternatingRatio(int rounds, const std::function<double()>& subject,
                                    const std::function<double()>& yardstick,
                                    const std::function<void()>& before = nullptr) {
  std::vector<double> s, y;
  for (int i = 0; i < rounds; ++i) {
    for (int k = 0; k < 2; ++k) {
      bool subjectFirst = (i % 2 == 0);
      bool runSubject = (k == 0) == subjectFirst;
      if (before) before();
      (runSubject ? s : y).push_back(runSubject ? subject() : yardstick());
    }
  }
  return {MedianOf(s), *std::min_element(s.begin(), s.end()), MedianOf(y), *std::min_element(y.begin(), y.end())};
}

// "name: 1.234 ms (min 1.200) vs yardstick-name 1.000 ms (min 0.990): 1.23 x (min 1.21 x)"
inline void PrintRatio(const char* name, const char* yardstick, const RatioFigure& f, double unit = 1e3,
                       const char* unitName = "ms") {
  printf("%s: %.3f %s (min %.3f) vs %s %.3f %s (min %.3f): %.2f x (min %.2f x)\n", name, f.subject_median * unit,
         unitName, f.subject_min * unit, yardstick, f.yardstick_median * unit, unitName, f.yardstick_min * unit,
         f.ratio_median(), f.ratio_min());
  fflush(stdout);
}

// The figure of samples already taken in alternating runs (a run that yields several
// figures at once, such as a whole terminal start).
inline RatioFigure RatioOf(const std::vector<double>& subject, const std::vector<double>& yardstick) {
  return {MedianOf(subject), *std::min_element(subject.begin(), subject.end()), MedianOf(yardstick),
          *std::min_element(yardstick.begin(), yardstick.end())};
}

// CPU seconds (user and system, every thread) this process has used so far.
#include <sys/resource.h>
inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// As PrintRatio, for figures that may be zero on both sides (idle CPU): a ratio over
// a zero yardstick reads "-".
inline void PrintRatioOrZero(const char* name, const char* yardstick, const RatioFigure& f, double unit,
                             const char* unitName) {
  if (f.yardstick_median > 0 && f.yardstick_min > 0) return PrintRatio(name, yardstick, f, unit, unitName);
  printf("%s: %.3f %s (min %.3f) vs %s %.3f %s (min %.3f): - x\n", name, f.subject_median * unit, unitName,
         f.subject_min * unit, yardstick, f.yardstick_median * unit, unitName, f.yardstick_min * unit);
  fflush(stdout);
}

// File yardsticks: a raw read and a raw copy of a file, and its pages put out of
// the page cache for a cold figure.
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdlib>

constexpr size_t kRawBufferBytes = 128 * 1024;

// Fraction of the file's pages in the page cache (mincore), or -1 when unknown.
inline double ResidentFraction(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  double fraction = -1;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      long page = sysconf(_SC_PAGESIZE);
      size_t pages = (static_cast<size_t>(st.st_size) + page - 1) / page;
      std::vector<unsigned char> in(pages);
      if (mincore(map, static_cast<size_t>(st.st_size), in.data()) == 0) {
        size_t resident = 0;
        for (unsigned char c : in) resident += c & 1;
        fraction = static_cast<double>(resident) / pages;
      }
      munmap(map, static_cast<size_t>(st.st_size));
    }
  } else if (fstat(fd, &st) == 0) {
    fraction = 0;
  }
  close(fd);
  return fraction;
}

// Syncs the file and asks the kernel to drop its pages (needs no privilege), so
// that the next read comes from the disk.
inline void DropFromPageCache(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

// A page-aligned buffer of 128 KiB, as cat reads with: the kernel copies from the
// page cache several times slower into a buffer a few bytes past a page start.
inline char* RawBuffer() {
  static char* buffer = static_cast<char*>(aligned_alloc(4096, kRawBufferBytes));
  return buffer;
}

// Seconds to read the file in order, 128 KiB a read (as cat does): all of it, or
// its first `limit` bytes.
inline double RawReadSeconds(const char* path, off_t limit = -1) {
  char* buffer = RawBuffer();
  return SecondsOf([&] {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    off_t done = 0;
    ssize_t r;
    while ((limit < 0 || done < limit) && (r = read(fd, buffer, kRawBufferBytes)) > 0) done += r;
    close(fd);
  });
}

// Seconds to read the file in order in blocks of `block` bytes with the kernel's
// own read-ahead off (POSIX_FADV_RANDOM) and the pages asked for instead with
// POSIX_FADV_WILLNEED, `ahead` bytes ahead of the block read, `chunk` bytes a
// call: the read-ahead a backward walk of the record files arranges for itself
// (64 records a block, 16 blocks ahead, 4 a call), here in the forward direction.
inline double AdvisedReadSeconds(const char* path, off_t block = 64 * 9304, off_t ahead = 16 * 64 * 9304,
                                 off_t chunk = 4 * 64 * 9304) {
  static char* buffer = static_cast<char*>(aligned_alloc(4096, 16 << 20));
  if (block > (16 << 20)) return -1;
  return SecondsOf([&] {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    fstat(fd, &st);
    posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    off_t advised = 0;
    for (off_t at = 0; at < st.st_size; at += block) {
      off_t want = std::min<off_t>(st.st_size, at + block + ahead);
      if (want - advised >= chunk || want == st.st_size) {
        for (; advised < want; advised = std::min(want, advised + chunk))
          posix_fadvise(fd, advised, std::min(want, advised + chunk) - advised, POSIX_FADV_WILLNEED);
      }
      if (pread(fd, buffer, static_cast<size_t>(block), at) <= 0) break;
    }
    close(fd);
  });
}

// Seconds to copy the file to `to` (128 KiB reads and writes, then fsync of the
// copy): what any rewrite of the whole file costs at least.
inline double CopySeconds(const char* from, const char* to) {
  char* buffer = RawBuffer();
  return SecondsOf([&] {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in >= 0 && out >= 0) {
      ssize_t r;
      while ((r = read(in, buffer, kRawBufferBytes)) > 0)
        if (write(out, buffer, static_cast<size_t>(r)) != r) break;
      fsync(out);
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
  });
}

// Writes records 0 to records-1, each made by make(i, &record), straight to the
// file (64 a write) and syncs it: a record file filled without the record-file
// code, for the benches that read one.
template <typename Record, typename Make>
void WriteRecordFileOf(const char* name, int records, Make make) {
  FILE* f = fopen(name, "wb");
  if (!f) exit(1);
  static Record block[64];
  for (int i = 0; i < records; i += 64) {
    int k = records - i < 64 ? records - i : 64;
    for (int j = 0; j < k; j++) make(i + j, &block[j]);
    if (fwrite(block, sizeof block[0], static_cast<size_t>(k), f) != static_cast<size_t>(k)) exit(1);
  }
  fflush(f);
  fsync(fileno(f));
  fclose(f);
}
