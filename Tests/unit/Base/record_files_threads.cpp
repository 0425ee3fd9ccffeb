// Record files used from several threads at once: clears racing inserts and deletes
// on one file never leave a torn or zero-filled record, and deletes on different
// files never mix their records.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RecordFiles.h"
#include "numbered_records.h"
#include "temp_home.h"

namespace {

struct Failures {
  std::atomic<int> odd_length{0};
  std::atomic<int> bad_on_disk{0};
  std::atomic<int> bad_read{0};
  std::atomic<int> stale_count{0};
  std::atomic<int> failed_insert{0};
};

// Under the file's own lock no operation is half done: the file then holds exactly
// `count` intact records.
void CheckFileLocked(int n, Failures& f) {
  pthread_mutex_lock(&g_JournalMutex[n]);
  struct stat st;
  if (stat(REC_FILE_NAME[n], &st) == 0) {
    if (st.st_size % kRecordSize != 0) f.odd_length++;
    if (st.st_size / kRecordSize != g_JournalState[n].count) f.stale_count++;
  }
  for (int32_t number : NumbersOnDisk(REC_FILE_NAME[n]))
    if (number < 0) f.bad_on_disk++;
  pthread_mutex_unlock(&g_JournalMutex[n]);
}

TEST(RecordFilesThreads, clear_racing_insert_and_delete_never_leaves_a_torn_or_zero_record) {
  TempHome home(false);
  testing::internal::CaptureStdout();
  Journal_Init();
  testing::internal::GetCapturedStdout();

  Failures f;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> next_number{1};
  std::atomic<int> inserts{0}, clears{0};
  std::vector<std::thread> threads;

  threads.emplace_back([&] {  // appends to the journal
    while (!stop) {
      if (Journal_Insert(0, NumberedRecord(next_number++).data()) < 0) f.failed_insert++;
      inserts++;
    }
  });
  threads.emplace_back([&] {  // deletes the last record, now and then the first
    for (int i = 0; !stop; i++) {
      int count = Journal_GetCount(0);
      if (count > 0) Journal_Delete(0, i % 4 == 0 ? 0 : count - 1);
    }
  });
  threads.emplace_back([&] {  // empties the journal
    while (!stop) {
      Journal_Clear(0);
      clears++;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  threads.emplace_back([&] {  // walks it as the reports do
    std::vector<uint8_t> rec(kRecordSize);
    while (!stop) {
      if (Journal_MoveFirst(0) < 0) continue;
      do {
        if (Journal_ReadCurrent(0, rec.data()) < 0) break;
        if (!RecordIntact(rec.data())) f.bad_read++;
      } while (Journal_MoveNext(0) >= 0);
    }
  });
  threads.emplace_back([&] {  // checks the file between operations
    while (!stop) CheckFileLocked(0, f);
  });
  // Middle deletes on two other files at the same time: each rewrites its file
  // through its own buffer.
  for (int n : {JOURNAL_CONF_ADVICE, JOURNAL_REVERSAL}) {
    threads.emplace_back([&, n] {
      for (int i = 0; !stop; i++) {
        if (Journal_GetCount(n) < 6) {
          Journal_Insert(n, NumberedRecord(next_number++).data());
        } else {
          Journal_Delete(n, 1 + i % 3);
          CheckFileLocked(n, f);
        }
      }
    });
  }

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  stop = true;
  for (std::thread& t : threads) t.join();

  CheckFileLocked(0, f);
  EXPECT_GT(inserts, 0);
  EXPECT_GT(clears, 0);
  EXPECT_EQ(f.odd_length, 0);
  EXPECT_EQ(f.stale_count, 0);
  EXPECT_EQ(f.bad_on_disk, 0);
  EXPECT_EQ(f.bad_read, 0);
  EXPECT_EQ(f.failed_insert, 0);
  for (int n : {JOURNAL_CONF_ADVICE, JOURNAL_REVERSAL}) {
    std::vector<int32_t> numbers = NumbersOnDisk(REC_FILE_NAME[n]);
    for (size_t i = 0; i < numbers.size(); i++) {
      EXPECT_GT(numbers[i], 0) << REC_FILE_NAME[n] << " record " << i;
      if (i > 0) {
        EXPECT_GT(numbers[i], numbers[i - 1]) << REC_FILE_NAME[n] << " keeps its order";
      }
    }
  }
  testing::internal::CaptureStdout();
  Journal_Init();  // close the streams before the folder goes
  testing::internal::GetCapturedStdout();
}

}  // namespace
