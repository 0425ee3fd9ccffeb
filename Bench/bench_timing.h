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
