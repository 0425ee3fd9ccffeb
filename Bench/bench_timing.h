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
  return {MedianOf(s), *std::min_element(s.begin(), s.end()), MedianOf(y),
          *std::min_element(y.begin(), y.end())};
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
