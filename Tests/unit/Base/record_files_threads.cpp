// Record files used from several threads at once: clears racing inserts and deletes
// on one file never leave a torn or zero-filled record, deletes on different files
// never mix their records, and walks through the block of records beside inserts
// and deletes read records in their order and never one already deleted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

// The one-pass delete of the block-reader test: removes the records whose number
// leaves `remainder` mod 5, and notes the highest number it met.
struct Removal {
  int32_t remainder;
  int32_t highest_seen;
};
int RemoveByRemainder(const void* rec, void* context) {
  auto* r = static_cast<Removal*>(context);
  int32_t number = RecordNumber(rec);
  r->highest_seen = std::max(r->highest_seen, number);
  return number % 5 == r->remainder ? 1 : 0;
}

TEST(RecordFilesThreads, walks_beside_an_inserter_and_a_deleter_read_records_in_order_and_none_deleted) {
  TempHome home(false);
  testing::internal::CaptureStdout();
  Journal_Init();
  testing::internal::GetCapturedStdout();
  std::vector<int32_t> first;
  for (int32_t i = 1; i <= 300; i++) first.push_back(i);
  WriteNumberedFile(REC_FILE_NAME[0], first);
  Journal_Reset(0);

  std::atomic<bool> stop{false};
  std::atomic<int32_t> next_number{301};
  // gone[r]: every record numbered up to it with remainder r mod 5 has been
  // removed by a completed one-pass delete; later inserts are all numbered above.
  std::atomic<int32_t> gone[5];
  for (auto& g : gone) g = 0;
  std::atomic<uint32_t> deleting{0};  // odd while a one-pass delete runs
  std::atomic<int> bad_read{0}, resurrected{0}, out_of_order{0}, walks{0}, removals{0};
  std::vector<std::thread> threads;

  threads.emplace_back([&] {  // appends, one numbered record after the other
    while (!stop) {
      Journal_Insert(0, NumberedRecord(next_number++).data());
      std::this_thread::sleep_for(std::chrono::microseconds(300));  // lets the others at the lock
    }
  });
  threads.emplace_back([&] {  // removes a fifth of the records in one pass, or the first one
    for (int i = 0; !stop; i++) {
      int count = Journal_GetCount(0);
      if (count > 250) {
        Removal r{i % 5, 0};
        deleting++;
        int removed = Journal_DeleteMatching(0, RemoveByRemainder, &r);
        deleting++;
        if (removed >= 0) {
          int32_t seen = gone[r.remainder];
          while (seen < r.highest_seen && !gone[r.remainder].compare_exchange_weak(seen, r.highest_seen)) {
          }
          removals++;
        }
      } else if (count > 100 && i % 8 == 0) {
        Journal_Delete(0, 0);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  });
  threads.emplace_back([&] {  // walks forwards and backwards, and looks up single records
    std::vector<uint8_t> rec(kRecordSize);
    // Reads the record at the cursor; false when the read fails.
    auto read = [&](int32_t* number) {
      int32_t gone_before[5];
      for (int r = 0; r < 5; r++) gone_before[r] = gone[r];
      if (Journal_ReadCurrent(0, rec.data()) < 0) return false;
      if (!RecordIntact(rec.data())) bad_read++;
      *number = RecordNumber(rec.data());
      if (*number > 0 && *number <= gone_before[*number % 5]) resurrected++;
      return true;
    };
    for (int w = 0; !stop; w++) {
      int32_t number = 0, previous = 0;
      if (w % 3 == 2) {  // single look-ups: the first record, the last one
        if (Journal_MoveFirst(0) >= 0) read(&number);
        if (Journal_MoveLast(0) >= 0) read(&number);
        continue;
      }
      bool backwards = w % 3 == 1;
      if ((backwards ? Journal_MoveLast(0) : Journal_MoveFirst(0)) < 0) continue;
      uint32_t phase = deleting;
      // At most 300 records a walk: forwards it would chase the inserter.
      for (int k = 0; k < 300 && read(&number); k++) {
        // Forwards, records come in their order (a delete of the last record may
        // show the one before it again). Backwards too, unless a one-pass delete
        // moved the cursor to the end meanwhile.
        uint32_t now = deleting;
        bool undisturbed = phase % 2 == 0 && now == phase;
        if (k > 0 && (backwards ? undisturbed && number >= previous : number < previous)) out_of_order++;
        previous = number;
        phase = now;
        if ((backwards ? Journal_MovePrev(0) : Journal_MoveNext(0)) < 0) break;
      }
      walks++;
    }
  });

  // Until enough walks and removals ran (a sanitizer build is many times slower).
  auto start = std::chrono::steady_clock::now();
  while ((walks < 30 || removals < 5) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  for (std::thread& t : threads) t.join();

  EXPECT_GE(walks, 30);
  EXPECT_GE(removals, 5);
  EXPECT_EQ(bad_read, 0);
  EXPECT_EQ(resurrected, 0) << "a read gave a record a completed delete had removed";
  EXPECT_EQ(out_of_order, 0);
  std::vector<int32_t> numbers = NumbersOnDisk(REC_FILE_NAME[0]);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), -1), 0);
  EXPECT_EQ(Journal_GetCount(0), static_cast<int>(numbers.size()));
  testing::internal::CaptureStdout();
  Journal_Init();
  testing::internal::GetCapturedStdout();
}

}  // namespace
