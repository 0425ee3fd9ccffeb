// Visual-order text and shaping from several threads at once: every caller gets
// a slot of its own within a round of conversions, and shaping shares no buffer.
#include <gtest/gtest.h>
#include <pthread.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FarsiShape.h"
#include "VisualText.h"

namespace {

// The barrier, the worker loop and the slot arithmetic all use this count, so it can change in one
// place.
const int kThreads = 7;
// The division drops a remainder, so a slot count that is no multiple of kThreads leaves a few
// slots unused; a round never makes more calls than there are slots.
const int kCallsPerRound = VISUAL_SLOT_COUNT / kThreads;  // one round fills every slot once
const int kRounds = 200;

std::string TextOf(int thread, int call) { return "مبلغ " + std::to_string(thread * 1000 + call) + " ریال"; }

TEST(VisualTextThreads, concurrent_callers_never_share_a_slot_within_a_round) {
  InitTextMutex();
  // Holds copies, because the pointers from ToVisualText lead to slots that later calls overwrite.
  std::vector<std::vector<std::string>> expected(kThreads, std::vector<std::string>(kCallsPerRound));
  for (int t = 0; t < kThreads; t++)
    for (int c = 0; c < kCallsPerRound; c++) expected[t][c] = ToVisualText(TextOf(t, c).c_str());

  pthread_barrier_t barrier;
  // The extra party is the main thread, which checks the results between the two waits of a round.
  pthread_barrier_init(&barrier, nullptr, kThreads + 1);
  std::vector<std::vector<char*>> got(kThreads, std::vector<char*>(kCallsPerRound));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; r++) {
        // A repeated start-up call must not reset the lock under the others.
        if (t == 0) InitTextMutex();
        for (int c = 0; c < kCallsPerRound; c++) got[t][c] = ToVisualText(TextOf(t, c).c_str());
        pthread_barrier_wait(&barrier);  // round done: the checker reads
        pthread_barrier_wait(&barrier);  // checked: the next round may reuse the slots
      }
    });
  }
  int failures = 0;
  for (int r = 0; r < kRounds && failures == 0; r++) {
    pthread_barrier_wait(&barrier);
    std::set<char*> slots;
    for (int t = 0; t < kThreads; t++) {
      for (int c = 0; c < kCallsPerRound; c++) {
        // The set compares addresses while the next test compares text, so two calls given the
        // same slot shrink the set.
        slots.insert(got[t][c]);
        if (got[t][c] != expected[t][c]) {
          ADD_FAILURE() << "round " << r << " thread " << t << " call " << c;
          failures++;
        }
      }
    }
    EXPECT_EQ(slots.size(), (size_t)(kThreads * kCallsPerRound)) << "round " << r;
    pthread_barrier_wait(&barrier);
  }
  for (int r = failures == 0 ? kRounds : 0; r < kRounds; r++) {
    pthread_barrier_wait(&barrier);
    pthread_barrier_wait(&barrier);
  }
  for (auto& th : threads) th.join();
  pthread_barrier_destroy(&barrier);
}

TEST(VisualTextThreads, shaping_runs_concurrently_without_shared_buffers) {
  std::vector<std::string> inputs = {
      "\xF9\x93", "1402", "\xF6\xA2\xF3\x92\xF4", "A?B", std::string(60, (char)0x93), "\x91\xA4\xFC\xA4"};
  std::vector<std::string> expected;
  for (auto in : inputs) {
    char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
    IranSystemToUtf8(&in[0], out);
    expected.push_back(out);
  }
  std::vector<std::thread> threads;
  std::vector<int> mismatches(inputs.size(), 0);
  for (size_t t = 0; t < inputs.size(); t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; i++) {
        std::string in = inputs[t];
        char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
        IranSystemToUtf8(&in[0], out);
        if (expected[t] != out) mismatches[t]++;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t t = 0; t < inputs.size(); t++) EXPECT_EQ(mismatches[t], 0) << t;
}

}  // namespace
