// Timing helper shared by the benchmarks.
#pragma once

#include <chrono>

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
