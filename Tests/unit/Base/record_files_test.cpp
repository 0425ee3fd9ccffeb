// Record files on real files in a temporary working directory: open and recount,
// navigation, append, delete (contents and cursor), clear, and the failure paths.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "durable.h"
#include "numbered_records.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Drives the five record files through the Journal_ calls and checks each result from two sides:
// through the cursor, count and reads of the journal, and by reading the files directly with the
// numbered-record helpers. Records carry a number, so contents compare as plain lists. A test
// usually lays out a file with Fill, places the cursor with SetCursor, makes one change and
// compares disk, count and cursor. The journal state is global and outlives a test, so SetUp and
// TearDown both run Journal_Init in the current folder.
class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitQuietly(); }
  void TearDown() override { InitQuietly(); }  // closes the streams before the folder goes

  // Journal_Init prints a line of record counts; it is captured here to keep the test output quiet
  // and returned so that a test can compare it.
  static std::string InitQuietly() {
    testing::internal::CaptureStdout();
    Journal_Init();
    return testing::internal::GetCapturedStdout();
  }
  // File n holds exactly the numbered records given, opened afresh.
  static void Fill(int n, const std::vector<int32_t>& numbers) {
    // The file is written first and then reopened: without the reset the journal would go on with
    // the count and cursor of the former contents.
    WriteNumberedFile(REC_FILE_NAME[n], numbers);
    Journal_Reset(n);
  }
  static std::vector<int32_t> Walk(int n) { return NumbersThroughJournal(n); }
  static int Cursor(int n) { return g_JournalState[n].cursor; }
  // Places the cursor with the public moves, each of which returns the new index. It needs more
  // than cursor records in the file; on an empty one Journal_MoveFirst gives -1 and the assertion
  // fails.
  static void SetCursor(int n, int cursor) {
    ASSERT_EQ(Journal_MoveFirst(n), 0);
    for (int i = 0; i < cursor; i++) ASSERT_EQ(Journal_MoveNext(n), i + 1);
  }
  // A missing file gives -1 and so cannot be mistaken for an empty one, which gives 0.
  static off_t FileLength(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 ? st.st_size : -1;
  }

  TempHome home_{false};
};

TEST_F(RecordFilesTest, init_creates_missing_files_0600_and_prints_counts) {
  InitQuietly();  // close everything, then lay out files behind its back
  for (int n = 0; n < JOURNAL_FILE_COUNT; n++) fs::remove(REC_FILE_NAME[n]);
  // Three different counts, so that a count printed in the wrong place shows up.
  WriteNumberedFile(REC_FILE_NAME[JOURNAL_TRANSACTION], {1});
  WriteNumberedFile(REC_FILE_NAME[JOURNAL_CONF_ADVICE], {1, 2});
  WriteNumberedFile(REC_FILE_NAME[JOURNAL_REVERSAL], {1, 2, 3});
  WriteFileBytes("REVERSAL.DB.tmp", "left by an interrupted delete");

  // The counts come in file-number order. The two zeros belong to the files removed above, which
  // Journal_Init had to create.
  EXPECT_EQ(InitQuietly(), "DB size: 1 0 2 0 3\n");
  for (int n : {JOURNAL_OFFLINE_VOUCHERS, JOURNAL_LASTTKT}) {
    struct stat st;
    ASSERT_EQ(stat(REC_FILE_NAME[n], &st), 0) << REC_FILE_NAME[n];
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << REC_FILE_NAME[n];
  }
  EXPECT_FALSE(fs::exists("REVERSAL.DB.tmp"));
  EXPECT_EQ(Walk(JOURNAL_REVERSAL), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_STREQ(REC_FILE_NAME[5], "");
}

TEST_F(RecordFilesTest, open_cuts_a_trailing_partial_record_and_appends_after_the_whole_ones) {
  // Half a record is added after two whole ones. 23260 bytes are two and a half records, so a
  // record has 9304 bytes and the open must cut the file back to 2 * 9304 = 18608.
  WriteNumberedFile(REC_FILE_NAME[0], {10, 11}, kRecordSize / 2);
  ASSERT_EQ(FileLength(REC_FILE_NAME[0]), 23260);
  Journal_Reset(0);
  EXPECT_EQ(Journal_GetCount(0), 2);
  EXPECT_EQ(FileLength(REC_FILE_NAME[0]), 18608);
  // Had the half record stayed, this one would begin at byte 23260, off the 9304-byte grid, and
  // would not read back whole.
  EXPECT_EQ(Journal_Insert(0, NumberedRecord(12).data()), 3);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{10, 11, 12}));
}

TEST_F(RecordFilesTest, navigation_stops_at_both_ends) {
  std::vector<uint8_t> buf(kRecordSize, 0xEE);
  // Empty file: nothing to move to or read, buffer untouched.
  EXPECT_EQ(Journal_MoveFirst(0), -1);
  EXPECT_EQ(Journal_MoveLast(0), -1);
  EXPECT_EQ(Journal_MoveNext(0), -1);
  EXPECT_EQ(Journal_MovePrev(0), -1);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), -1);
  EXPECT_EQ(buf, std::vector<uint8_t>(kRecordSize, 0xEE));

  Fill(0, {0, 1, 2});
  EXPECT_EQ(Journal_MoveLast(0), 2);
  // A move that fails leaves the cursor where it was, so the read that follows still gives record
  // 2. The same is checked at the front with Journal_MovePrev.
  EXPECT_EQ(Journal_MoveNext(0), -1);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 2);
  EXPECT_EQ(RecordNumber(buf.data()), 2);
  EXPECT_EQ(Journal_MovePrev(0), 1);
  EXPECT_EQ(Journal_MoveFirst(0), 0);
  EXPECT_EQ(Journal_MovePrev(0), -1);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 0);
  EXPECT_TRUE(RecordIntact(buf.data()));
  EXPECT_EQ(RecordNumber(buf.data()), 0);
}

TEST_F(RecordFilesTest, insert_appends_whole_records_and_leaves_the_cursor) {
  EXPECT_EQ(Journal_Insert(2, NumberedRecord(0).data()), 1);
  // The cursor is already 0 in an empty file, so the first record inserted becomes the current one
  // without a move.
  EXPECT_EQ(Cursor(2), 0);
  EXPECT_EQ(Journal_Insert(2, NumberedRecord(1).data()), 2);
  SetCursor(2, 1);
  EXPECT_EQ(Journal_Insert(2, NumberedRecord(2).data()), 3);
  EXPECT_EQ(Cursor(2), 1);
  std::vector<uint8_t> buf(kRecordSize);
  // The read must come from record 1 at the cursor, not from the end of the file where the insert
  // has just written.
  EXPECT_EQ(Journal_ReadCurrent(2, buf.data()), 1);
  EXPECT_EQ(buf, NumberedRecord(1));
  EXPECT_EQ(Walk(2), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(FileLength(REC_FILE_NAME[2]), 3 * kRecordSize);
  for (int n : {0, 1, 3, 4}) EXPECT_EQ(FileLength(REC_FILE_NAME[n]), 0) << n;
}

// One Journal_Delete call with the state before and after it. A result of 1 means a record was
// removed, 0 that nothing changed.
struct DeleteCase {
  const char* name;
  std::vector<int32_t> before;  // records numbered by their index
  int cursor;
  int index;
  int result;
  std::vector<int32_t> after;
  int cursor_after;
  int read_after;  // number read at the cursor afterwards, -1 when the read fails
};

// A cursor behind the deleted record drops by one to stay with its own record: deleting 0 from {0,
// 1, 2} takes cursor 2 to 1, still on record 2. Deleting the last record also takes a cursor just
// before it one back, 1 to 0. A cursor on 0 stays there, except when the last of two goes: then it
// becomes -1.
const DeleteCase kDeleteCases[] = {
    {"first of three, cursor after it follows its record", {0, 1, 2}, 2, 0, 1, {1, 2}, 1, 2},
    {"first of three, cursor on it moves to the next", {0, 1, 2}, 0, 0, 1, {1, 2}, 0, 1},
    {"middle of three, cursor before it stays", {0, 1, 2}, 0, 1, 1, {0, 2}, 0, 0},
    {"middle of three, cursor after it follows", {0, 1, 2}, 2, 1, 1, {0, 2}, 1, 2},
    {"last of three, cursor just before it steps back", {0, 1, 2}, 1, 2, 1, {0, 1}, 0, 0},
    {"last of three, cursor on it stays past the end", {0, 1, 2}, 2, 2, 1, {0, 1}, 2, -1},
    {"last of three, cursor on 0 stays", {0, 1, 2}, 0, 2, 1, {0, 1}, 0, 0},
    {"last of two, cursor on 0 goes to -1", {0, 1}, 0, 1, 1, {0}, -1, -1},
    {"only record", {0}, 0, 0, 1, {}, 0, -1},
    {"index past the end", {0, 1, 2}, 1, 5, 0, {0, 1, 2}, 1, 1},
    {"index equal to the count", {0, 1, 2}, 1, 3, 0, {0, 1, 2}, 1, 1},
    {"negative index", {0, 1, 2}, 1, -1, 0, {0, 1, 2}, 1, 1},
    {"empty file", {}, 0, 0, 0, {}, 0, -1},
};

TEST_F(RecordFilesTest, delete_table_contents_and_cursor) {
  std::vector<uint8_t> buf(kRecordSize);
  for (const DeleteCase& c : kDeleteCases) {
    SCOPED_TRACE(c.name);
    Fill(4, c.before);
    // SetCursor needs a record to move to; for the empty case the cursor stays at the 0 left by
    // the reset in Fill.
    if (!c.before.empty()) SetCursor(4, c.cursor);
    EXPECT_EQ(Journal_Delete(4, c.index), c.result);
    EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[4]), c.after);
    EXPECT_EQ(Journal_GetCount(4), static_cast<int>(c.after.size()));
    EXPECT_EQ(Cursor(4), c.cursor_after);
    // The read returns the index, which is not the record's number: after deleting 0 from {0, 1,
    // 2} with cursor 2 it returns 1 and delivers record 2. With the cursor at -1 or past the end
    // it returns -1.
    int read = Journal_ReadCurrent(4, buf.data());
    if (c.read_after < 0) {
      EXPECT_EQ(read, -1);
    } else {
      EXPECT_EQ(read, c.cursor_after);
      EXPECT_EQ(RecordNumber(buf.data()), c.read_after);
    }
    EXPECT_FALSE(fs::exists("REVERSAL.DB.tmp"));
  }
}

TEST_F(RecordFilesTest, after_deleting_the_last_of_two_move_next_returns_to_0) {
  Fill(0, {0, 1});
  ASSERT_EQ(Journal_Delete(0, 1), 1);
  ASSERT_EQ(Cursor(0), -1);
  // From -1 the next index is 0, so a caller that moves on after the delete lands on the record
  // that is left instead of passing it.
  EXPECT_EQ(Journal_MoveNext(0), 0);
  std::vector<uint8_t> buf(kRecordSize);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 0);
}

TEST_F(RecordFilesTest, one_record_rule_looks_at_the_file_deleted_from) {
  Fill(0, {0, 1, 2});
  // File 2 holds a single record while file 0 holds three. A delete that took the count of the
  // wrong file would treat one of them wrongly.
  Fill(2, {7});
  EXPECT_EQ(Journal_Delete(0, 0), 1);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[2]), (std::vector<int32_t>{7}));
  EXPECT_EQ(Journal_Delete(2, 0), 1);
  EXPECT_EQ(FileLength(REC_FILE_NAME[2]), 0);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{1, 2}));
}

TEST_F(RecordFilesTest, delete_rewrites_beside_the_file_and_keeps_it_0600) {
  Fill(0, {0, 1, 2, 3});
  // The mode is widened first, so the 0600 found afterwards must come from the delete itself,
  // which puts a newly written copy in place of the file.
  chmod(REC_FILE_NAME[0], 0644);
  ASSERT_EQ(Journal_Delete(0, 1), 1);
  struct stat st;
  ASSERT_EQ(stat(REC_FILE_NAME[0], &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(RecordFilesTest, delete_that_cannot_write_its_copy_changes_nothing) {
  Fill(0, {0, 1, 2});
  SetCursor(0, 2);
  fs::create_directory("TRANSACTION.DB.tmp");  // the copy cannot be created
  // A copy that cannot be written gives 0, the same result as an index out of range, so the caller
  // cannot tell the two apart by the result.
  EXPECT_EQ(Journal_Delete(0, 0), 0);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Journal_GetCount(0), 3);
  std::vector<uint8_t> buf(kRecordSize);
  // The stream must still work after the failed delete, with no reset in between.
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 2);
  EXPECT_EQ(RecordNumber(buf.data()), 2);
  fs::remove("TRANSACTION.DB.tmp");
  EXPECT_EQ(Journal_Delete(0, 0), 1);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{1, 2}));
}

TEST_F(RecordFilesTest, clear_empties_one_file_and_resets_its_cursor) {
  Fill(3, {0, 1, 2});
  Fill(0, {5});
  SetCursor(3, 2);
  Journal_Clear(3);
  EXPECT_EQ(FileLength(REC_FILE_NAME[3]), 0);
  EXPECT_EQ(Journal_GetCount(3), 0);
  EXPECT_EQ(Cursor(3), 0);
  EXPECT_EQ(Journal_Insert(3, NumberedRecord(9).data()), 1);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[3]), (std::vector<int32_t>{9}));
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{5}));
}

// A child process with a file-size limit of two and a half records: the third
// append cannot reach the file and must say so, leaving the first two intact.
TEST_F(RecordFilesTest, insert_reports_failure_when_the_file_cannot_grow) {
  // After fork the child has its own memory, so its results come back through a pipe and the
  // parent does the checking.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The default action of SIGXFSZ ends the process. When it is ignored, a write beyond the limit
    // fails with an error that Journal_Insert can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {23260, 23260};
    // The limit holds for the child alone; set in the parent, it would stay for the tests that
    // follow.
    setrlimit(RLIMIT_FSIZE, &rl);
    std::string text(kRecordSize, 'x');
    // Braced initialisers are evaluated from left to right, so the four inserts run in this order.
    int results[4] = {Journal_Insert(0, NumberedRecord(0).data()), Journal_Insert(0, NumberedRecord(1).data()),
                      Journal_Insert(0, NumberedRecord(2).data()), Journal_Insert2(0, text.c_str())};
    ssize_t w = write(fds[1], results, sizeof results);
    // Ends the child at once, without running the parent's checks or TearDown and without flushing
    // output buffers copied by fork.
    _exit(w == sizeof results ? 0 : 1);
  }
  // With the parent's write end closed, the read below sees end of file if the child dies early,
  // instead of waiting forever.
  close(fds[1]);
  int results[4] = {0, 0, 0, 0};
  EXPECT_EQ(read(fds[0], results, sizeof results), static_cast<ssize_t>(sizeof results));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 2);
  EXPECT_EQ(results[2], -1);
  EXPECT_EQ(results[3], -1);
  // The limit leaves room for half of the third record, 23260 - 18608 = 4652 bytes, and none of it
  // may remain in the file.
  EXPECT_EQ(FileLength(REC_FILE_NAME[0]), 18608);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{0, 1}));
}

TEST_F(RecordFilesTest, insert2_appends_text_as_a_record_and_reports_the_voucher_count) {
  Fill(JOURNAL_OFFLINE_VOUCHERS, {0, 1});
  std::string record(kRecordSize, 'v');
  testing::internal::CaptureStdout();
  EXPECT_EQ(Journal_Insert2(JOURNAL_CONF_ADVICE, record.c_str()), 1);
  EXPECT_EQ(Journal_Insert2(JOURNAL_CONF_ADVICE, "short"), -1);  // not a whole record
  // The number printed is the count of the voucher file, 2, not of the file inserted into, and it
  // is printed for the refused short text as well.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "size Journal_Insert2 = 2 \nsize Journal_Insert2 = 2 \n");
  EXPECT_EQ(ReadFileBytes(REC_FILE_NAME[JOURNAL_CONF_ADVICE]), record);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 1);
}

TEST_F(RecordFilesTest, file_that_cannot_be_opened_fails_every_access_until_reset) {
  // A directory under the file's name makes the open fail, so the journal has no stream for file
  // 0.
  fs::remove(REC_FILE_NAME[0]);
  fs::create_directory(REC_FILE_NAME[0]);
  EXPECT_EQ(InitQuietly(), "DB size: 0 0 0 0 0\n");
  std::vector<uint8_t> buf(kRecordSize);
  EXPECT_EQ(Journal_Insert(0, NumberedRecord(0).data()), -1);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), -1);
  EXPECT_EQ(Journal_Delete(0, 0), 0);
  EXPECT_EQ(Journal_GetCount(0), 0);
  fs::remove(REC_FILE_NAME[0]);
  // The reset alone brings the file back: it creates the missing file and the insert works again.
  Journal_Reset(0);
  EXPECT_EQ(Journal_Insert(0, NumberedRecord(0).data()), 1);
}

// Reads go through a block of records; these walks cross block boundaries in both
// directions, turn round and jump, and every read must give the record the file
// holds at the cursor.
TEST_F(RecordFilesTest, walks_and_jumps_in_both_directions_read_the_record_at_the_cursor) {
  std::vector<int32_t> numbers;
  // Numbers start at 1000 so that a record's number never equals its index; mixing up the two
  // would show.
  for (int32_t i = 0; i < 333; i++) numbers.push_back(1000 + i);  // five blocks and a part
  Fill(0, numbers);
  std::vector<int32_t> forwards = Walk(0);
  EXPECT_EQ(forwards, numbers);
  std::vector<int32_t> backwards;
  std::vector<uint8_t> buf(kRecordSize);
  for (int at = Journal_MoveLast(0); at >= 0; at = Journal_MovePrev(0)) {
    ASSERT_EQ(Journal_ReadCurrent(0, buf.data()), at);
    // A damaged record is noted as -1, which matches no expected number and fails the comparison
    // below.
    backwards.push_back(RecordIntact(buf.data()) ? RecordNumber(buf.data()) : -1);
  }
  EXPECT_EQ(backwards, std::vector<int32_t>(numbers.rbegin(), numbers.rend()));

  // Runs of steps in random directions, with jumps to either end.
  std::mt19937 rng(7);
  ASSERT_EQ(Journal_MoveFirst(0), 0);
  for (int i = 0; i < 4000 && !HasFailure(); i++) {
    unsigned r = rng() % 100;
    // The direction turns every 150 moves. Of the draws, 2 in 100 jump to the first record, 2 to
    // the last and 6 take one step against the run; a jump is not followed by a step.
    int step = (i / 150) % 2 ? -1 : 1;  // long runs one way, then the other
    if (r < 2)
      Journal_MoveFirst(0);
    else if (r < 4)
      Journal_MoveLast(0);
    else if (r < 10)
      step = -step;
    // The results are ignored on purpose: at either end the move fails, the cursor stays, and the
    // read below must still give its record.
    if (r >= 4) step > 0 ? Journal_MoveNext(0) : Journal_MovePrev(0);
    int cursor = Cursor(0);
    ASSERT_EQ(Journal_ReadCurrent(0, buf.data()), cursor) << "move " << i;
    ASSERT_TRUE(RecordIntact(buf.data())) << "move " << i << ", cursor " << cursor;
    ASSERT_EQ(RecordNumber(buf.data()), numbers[cursor]) << "move " << i << ", cursor " << cursor;
  }
}

// A walk holds a block of records; each kind of change to the file, made half-way
// through a walk in either direction, must be seen by the next read.
TEST_F(RecordFilesTest, every_change_to_the_file_is_seen_by_the_next_read_of_a_walk) {
  struct Change {
    const char* name;
    void (*apply)();
  } changes[] = {
      {"insert", [] { Journal_Insert(0, NumberedRecord(9000).data()); }},
      {"delete of record 0", [] { Journal_Delete(0, 0); }},
      {"delete in the middle", [] { Journal_Delete(0, 100); }},
      {"delete of the last record", [] { Journal_Delete(0, Journal_GetCount(0) - 1); }},
      {"delete of every third record",
       [] {
         Journal_DeleteMatching(
             0, [](const void* rec, void*) { return RecordNumber(rec) % 3 == 0 ? 1 : 0; }, nullptr);
       }},
      {"clear", [] { Journal_Clear(0); }},
      {"file rewritten behind its back, then reset",
       [] {
         // The new file has the same 200 records in number but not in content, so a comparison of
         // counts would miss a stale block; only the numbers from 5000 up show it.
         std::vector<int32_t> other;
         for (int32_t i = 0; i < 200; i++) other.push_back(5000 + i);
         WriteNumberedFile(REC_FILE_NAME[0], other);
         Journal_Reset(0);
       }},
  };
  std::vector<uint8_t> buf(kRecordSize);
  for (const Change& c : changes) {
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (backwards ? ", walking backwards" : ", walking forwards"));
      std::vector<int32_t> numbers;
      for (int32_t i = 0; i < 200; i++) numbers.push_back(i);
      Fill(0, numbers);
      // Far enough into the walk that a whole block is held.
      int at = backwards ? Journal_MoveLast(0) : Journal_MoveFirst(0);
      // The walk stops at index 150 going forwards and at 199 - 150 = 49 going backwards.
      for (int k = 0; k < 150; k++) {
        ASSERT_EQ(Journal_ReadCurrent(0, buf.data()), at);
        at = backwards ? Journal_MovePrev(0) : Journal_MoveNext(0);
      }
      c.apply();
      // Back to where the walk was (the change may have moved the cursor), by moves
      // alone; every record the walk reads from there is the one on disk at its
      // index.
      int count = Journal_GetCount(0);
      if (count == 0) continue;
      // The old place may no longer exist: removing every third of 200 records takes 67 and leaves
      // 133, so a forward walk at 150 resumes at 132. SetCursor does not read, so the first read
      // after the change is the one checked below.
      SetCursor(0, at < count ? at : count - 1);
      for (int k = 0; k < 60; k++) {
        // The file is read afresh at each step, so the expected value never comes from the block
        // the journal holds.
        std::vector<int32_t> disk = NumbersOnDisk(REC_FILE_NAME[0]);
        int cursor = Cursor(0);
        int read = Journal_ReadCurrent(0, buf.data());
        if (cursor < 0 || cursor >= static_cast<int>(disk.size())) {
          EXPECT_EQ(read, -1) << "cursor " << cursor;
        } else {
          ASSERT_EQ(read, cursor);
          EXPECT_EQ(RecordNumber(buf.data()), disk[cursor]) << "cursor " << cursor;
        }
        if ((backwards ? Journal_MovePrev(0) : Journal_MoveNext(0)) < 0) break;
      }
    }
  }
}

// The file loses records behind the back of its state (count from the last open):
// the reads past the new end fail, the ones before it still give their records.
TEST_F(RecordFilesTest, records_cut_off_behind_its_back_fail_to_read) {
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < 200; i++) numbers.push_back(i);
  Fill(0, numbers);
  // 150 whole records and 100 bytes of the next remain, so index 150 must fail like those behind
  // it. Without a reset the count is still 200 and Journal_MoveLast goes to 199.
  ASSERT_EQ(truncate(REC_FILE_NAME[0], 150L * kRecordSize + 100), 0);
  std::vector<uint8_t> buf(kRecordSize);
  int failed = 0, good = 0;
  for (int at = Journal_MoveLast(0); at >= 0; at = Journal_MovePrev(0)) {
    int read = Journal_ReadCurrent(0, buf.data());
    if (at >= 150) {
      EXPECT_EQ(read, -1) << at;
      failed++;
    } else if (read == at && RecordNumber(buf.data()) == at && RecordIntact(buf.data())) {
      good++;
    }
  }
  EXPECT_EQ(failed, 50);
  EXPECT_EQ(good, 150);
}

// Removal of every record a test picks, in one pass: contents, result and cursor
// as a walk from the first record deleting each match with Journal_Delete leaves
// them, and at most one durable write of the file.
int g_durable_writes = 0;
// The hook gets no context pointer, so the count is kept in a global that the test sets to 0
// before each call it measures.
void CountDurableWrite(const char*) { g_durable_writes++; }

// No expected contents are listed: they come from a reference walk that deletes the same numbers
// one by one.
struct MatchCase {
  const char* name;
  std::vector<int32_t> before;
  std::vector<int32_t> removed;  // numbers the test picks
};

const MatchCase kMatchCases[] = {
    {"empty file", {}, {}},
    {"nothing matches", {1, 2, 3}, {}},
    {"everything matches", {1, 2, 3}, {1, 2, 3}},
    {"only record", {1}, {1}},
    {"first", {1, 2, 3}, {1}},
    {"last", {1, 2, 3}, {3}},
    {"first and last", {1, 2, 3, 4}, {1, 4}},
    {"a run at the end", {1, 2, 3, 4, 5}, {4, 5}},
    {"a run at the start", {1, 2, 3, 4, 5}, {1, 2}},
    {"alternating", {1, 2, 3, 4, 5, 6, 7}, {2, 4, 6}},
    {"alternating, last removed", {1, 2, 3, 4, 5, 6}, {2, 4, 6}},
};

bool Picked(const void* rec, void* context) {
  const auto* removed = static_cast<const std::vector<int32_t>*>(context);
  int32_t n = RecordNumber(rec);
  for (int32_t r : *removed)
    if (r == n) return true;
  return false;
}
// Gives Picked the int result that Journal_DeleteMatching expects of its test.
int PickedTest(const void* rec, void* context) { return Picked(rec, context) ? 1 : 0; }

TEST_F(RecordFilesTest, delete_matching_removes_in_one_pass_and_leaves_the_cursor_as_a_delete_walk) {
  std::vector<MatchCase> cases(std::begin(kMatchCases), std::end(kMatchCases));
  // Across blocks: 300 records, every seventh and the last 40 removed.
  MatchCase big{"300 records across blocks", {}, {}};
  for (int32_t i = 1; i <= 300; i++) {
    big.before.push_back(i);
    // 37 multiples of seven up to 260 and the 40 numbers from 261 on: 77 records go and 223 stay.
    if (i % 7 == 0 || i > 260) big.removed.push_back(i);
  }
  cases.push_back(big);
  std::vector<uint8_t> buf(kRecordSize);
  // The former hook is kept and put back at the end, so later tests do not go on counting here.
  DurableWriteHook old = sysSetDurableWriteHook(CountDurableWrite);
  for (const MatchCase& c : cases) {
    for (int start_cursor : {0, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", cursor " + std::to_string(start_cursor));
      // The reference: the walk of Journal_Delete calls, on file 2.
      Fill(2, c.before);
      if (static_cast<int>(c.before.size()) > start_cursor) SetCursor(2, start_cursor);
      int removed_by_walk = 0;
      // The walk starts from the first record whatever the cursor was, so on a file with records
      // both start cursors must end alike. With {1, 2, 3} and no match it stops on index 2, and
      // the one-pass call must leave the cursor there although it writes nothing.
      if (Journal_MoveFirst(2) >= 0) {
        for (;;) {
          int index = Journal_ReadCurrent(2, buf.data());
          if (index < 0) break;
          if (Picked(buf.data(), const_cast<std::vector<int32_t>*>(&c.removed))) {
            // No move follows a delete, because the next record has slid into this index; moving
            // on would skip it. After the last record is deleted the read fails and ends the loop.
            ASSERT_EQ(Journal_Delete(2, index), 1);
            removed_by_walk++;
          } else if (Journal_MoveNext(2) < 0) {
            break;
          }
        }
      }
      // One pass on file 0.
      Fill(0, c.before);
      if (static_cast<int>(c.before.size()) > start_cursor) SetCursor(0, start_cursor);
      // Set to 0 only after Fill and SetCursor, so that just the writes of the call under test are
      // counted.
      g_durable_writes = 0;
      EXPECT_EQ(Journal_DeleteMatching(0, PickedTest, const_cast<std::vector<int32_t>*>(&c.removed)), removed_by_walk);
      EXPECT_EQ(g_durable_writes, removed_by_walk > 0 ? 1 : 0);
      EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), NumbersOnDisk(REC_FILE_NAME[2]));
      EXPECT_EQ(Journal_GetCount(0), Journal_GetCount(2));
      EXPECT_EQ(Cursor(0), Cursor(2));
      // Walk moves the cursor, so it has to come after the cursors have been compared.
      EXPECT_EQ(Walk(0), Walk(2));
      EXPECT_FALSE(fs::exists("TRANSACTION.DB.tmp"));
    }
  }
  sysSetDurableWriteHook(old);
}

TEST_F(RecordFilesTest, delete_matching_that_cannot_write_its_copy_changes_nothing) {
  Fill(0, {1, 2, 3, 4});
  SetCursor(0, 3);
  std::vector<int32_t> removed = {1, 3};
  fs::create_directory("TRANSACTION.DB.tmp");  // the copy cannot be created
  // Here a failed copy gives -1, which differs from the 0 for a pass that matched nothing;
  // Journal_Delete gives 0 in both cases.
  EXPECT_EQ(Journal_DeleteMatching(0, PickedTest, &removed), -1);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Journal_GetCount(0), 4);
  EXPECT_EQ(Cursor(0), 3);
  std::vector<uint8_t> buf(kRecordSize);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 3);
  EXPECT_EQ(RecordNumber(buf.data()), 4);
  fs::remove("TRANSACTION.DB.tmp");
  EXPECT_EQ(Journal_DeleteMatching(0, PickedTest, &removed), 2);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{2, 4}));
  // No stream: nothing can be read, nothing changes.
  InitQuietly();
  fs::remove(REC_FILE_NAME[0]);
  fs::create_directory(REC_FILE_NAME[0]);
  Journal_Reset(0);
  EXPECT_EQ(Journal_DeleteMatching(0, PickedTest, &removed), -1);
  // The directory is taken away so that Journal_Init in TearDown can create the file again.
  fs::remove(REC_FILE_NAME[0]);
}

}  // namespace
