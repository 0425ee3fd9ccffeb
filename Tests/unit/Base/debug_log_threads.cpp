// The debug log from several threads: time stamps from two threads at once end
// (the stamp's lock is not held into the record it sends), and records from
// concurrent threads arrive whole, one after the other.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DebugLog.h"
#include "temp_home.h"

namespace {

TEST(DebugLogThreads, stamps_and_records_from_two_threads_arrive_whole) {
  TempHome home;
  LogInit("T", 0);
  const int kEach = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; t++) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; i++) {
        LogTimeStamp("s.c", t);
        LogMessage("m.c", t, "record %d of thread %d", i, t);
      }
    });
  }
  for (std::thread& th : threads) th.join();

  std::string all = ReadFileBytes(home.path("serial/port0"));
  int stamps = 0, records = 0;
  size_t at = 0;
  for (size_t end; (end = all.find("\n\r", at)) != std::string::npos; at = end + 2) {
    std::string r = all.substr(at, end - at);
    if (r.rfind("T:F:s.c|L:0000", 0) == 0 && r.find("TimeStamp: diff=") != std::string::npos) {
      stamps++;
    } else if (r.rfind("T:F:m.c|L:0000", 0) == 0 && r.find("record ") != std::string::npos) {
      records++;
    } else {
      ADD_FAILURE() << "mixed record: " << r;
    }
  }
  EXPECT_EQ(at, all.size());
  EXPECT_EQ(stamps, 2 * kEach);
  EXPECT_EQ(records, 2 * kEach);
}

}  // namespace
