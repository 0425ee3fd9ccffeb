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
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "numbered_records.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Drives the journal functions on real files and checks three views of each file against one
// another: the bytes on disk, the count and cursor in g_JournalState, and what a walk through the
// journal reads. Most tests lay out numbered records with Fill, place the cursor with SetCursor,
// run one operation and compare all views. Inserts return the new count, moves and reads return an
// index or -1, and deletes return 1 or 0, so the expected numbers mean different things per call.
// Journal_Init brackets every test to reopen the files and close them again.
class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitQuietly(); }
  void TearDown() override { InitQuietly(); }  // closes the streams before the folder goes

  // Journal_Init prints the record counts; capturing keeps them out of the test log and lets a
  // test compare the line.
  static std::string InitQuietly() {
    testing::internal::CaptureStdout();
    Journal_Init();
    return testing::internal::GetCapturedStdout();
  }
  // File n holds exactly the numbered records given, opened afresh.
  static void Fill(int n, const std::vector<int32_t>& numbers) {
    WriteNumberedFile(REC_FILE_NAME[n], numbers);
    // The file was just written behind the journal's open stream, so the remembered count and
    // cursor are stale until this reopens it.
    Journal_Reset(n);
  }
  static std::vector<int32_t> Walk(int n) { return NumbersThroughJournal(n); }
  // Read straight from the state because Journal_ReadCurrent answers -1 both for a cursor of -1
  // and for one past the end.
  static int Cursor(int n) { return g_JournalState[n].cursor; }
  // Gets there through the public moves, so the file needs at least cursor + 1 records; on an
  // empty file the first assertion already fails.
  static void SetCursor(int n, int cursor) {
    ASSERT_EQ(Journal_MoveFirst(n), 0);
    for (int i = 0; i < cursor; i++) ASSERT_EQ(Journal_MoveNext(n), i + 1);
  }
  // -1 means the file is missing, which keeps it apart from an empty file with length 0.
  static off_t FileLength(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 ? st.st_size : -1;
  }

  TempHome home_{false};
};

TEST_F(RecordFilesTest, init_creates_missing_files_0600_and_prints_counts) {
  InitQuietly();  // close everything, then lay out files behind its back
  for (int n = 0; n < JOURNAL_FILE_COUNT; n++) fs::remove(REC_FILE_NAME[n]);
  WriteNumberedFile(REC_FILE_NAME[JOURNAL_TRANSACTION], {1});
  WriteNumberedFile(REC_FILE_NAME[JOURNAL_CONF_ADVICE], {1, 2});
  WriteNumberedFile(REC_FILE_NAME[JOURNAL_REVERSAL], {1, 2, 3});
  // A leftover copy must be discarded, not taken for data: the reversal file still holds 1, 2, 3
  // afterwards.
  WriteFileBytes("REVERSAL.DB.tmp", "left by an interrupted delete");

  // Counts come in file index order: the three files laid out above give 1, 2 and 3, and the two
  // that were missing give 0.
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
  // A record is 9304 bytes, so two and a half take 18608 + 4652 = 23260. Opening has to cut back
  // to 18608; otherwise the next append would start in mid-record and shift every later one.
  WriteNumberedFile(REC_FILE_NAME[0], {10, 11}, kRecordSize / 2);
  ASSERT_EQ(FileLength(REC_FILE_NAME[0]), 23260);
  Journal_Reset(0);
  EXPECT_EQ(Journal_GetCount(0), 2);
  EXPECT_EQ(FileLength(REC_FILE_NAME[0]), 18608);
  EXPECT_EQ(Journal_Insert(0, NumberedRecord(12).data()), 3);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{10, 11, 12}));
}

TEST_F(RecordFilesTest, navigation_stops_at_both_ends) {
  // The 0xEE fill shows that a failed read does not write into the caller's buffer.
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
  // A refused move leaves the cursor where it was, which the read on the next line confirms by
  // returning 2 again.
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
  // Returns the new count, not the index. On an empty file the cursor stays 0, which makes the new
  // record the current one.
  EXPECT_EQ(Journal_Insert(2, NumberedRecord(0).data()), 1);
  EXPECT_EQ(Cursor(2), 0);
  EXPECT_EQ(Journal_Insert(2, NumberedRecord(1).data()), 2);
  // Cursor 1 is neither the first record nor the coming last one, so both a reset and a jump to
  // the new record would be noticed.
  SetCursor(2, 1);
  EXPECT_EQ(Journal_Insert(2, NumberedRecord(2).data()), 3);
  EXPECT_EQ(Cursor(2), 1);
  std::vector<uint8_t> buf(kRecordSize);
  EXPECT_EQ(Journal_ReadCurrent(2, buf.data()), 1);
  EXPECT_EQ(buf, NumberedRecord(1));
  EXPECT_EQ(Walk(2), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(FileLength(REC_FILE_NAME[2]), 3 * kRecordSize);
  for (int n : {0, 1, 3, 4}) EXPECT_EQ(FileLength(REC_FILE_NAME[n]), 0) << n;
}

// One delete with the cursor before and after. Deleting below the cursor lowers it by one, so it
// stays on its record; deleting at or above it leaves it alone. The exception is deleting the last
// record while the cursor is just before it, which moves the cursor back by one.
struct DeleteCase {
  const char* name;
  std::vector<int32_t> before;  // records numbered by their index
  int cursor;
  int index;
  int result;
  std::vector<int32_t> after;
  int cursor_after;
  // -1 stands for a cursor before the first record as well as one past the end, so cursor_after is
  // needed to tell them apart.
  int read_after;  // number read at the cursor afterwards, -1 when the read fails
};

// For example, with 0, 1, 2 and the cursor on 2, deleting index 0 gives 1, 2 and cursor 1, still
// on record 2. With the cursor on 1, deleting index 2 steps back to 0, whereas in a two-record
// file the same step from 0 ends at -1. Indexes outside the file change nothing.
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
    // Skipped for the empty file, where Journal_MoveFirst returns -1 and SetCursor would fail; the
    // cursor is already 0 after Fill.
    if (!c.before.empty()) SetCursor(4, c.cursor);
    EXPECT_EQ(Journal_Delete(4, c.index), c.result);
    EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[4]), c.after);
    EXPECT_EQ(Journal_GetCount(4), static_cast<int>(c.after.size()));
    EXPECT_EQ(Cursor(4), c.cursor_after);
    int read = Journal_ReadCurrent(4, buf.data());
    if (c.read_after < 0) {
      EXPECT_EQ(read, -1);
    } else {
      EXPECT_EQ(read, c.cursor_after);
      EXPECT_EQ(RecordNumber(buf.data()), c.read_after);
    }
    // The working copy must be gone after a refused delete as well as after a successful one.
    EXPECT_FALSE(fs::exists("REVERSAL.DB.tmp"));
  }
}

TEST_F(RecordFilesTest, after_deleting_the_last_of_two_move_next_returns_to_0) {
  Fill(0, {0, 1});
  ASSERT_EQ(Journal_Delete(0, 1), 1);
  ASSERT_EQ(Cursor(0), -1);
  // The cursor of -1 is a valid position before the first record, so a loop that deletes and then
  // moves on still reaches the record that is left.
  EXPECT_EQ(Journal_MoveNext(0), 0);
  std::vector<uint8_t> buf(kRecordSize);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 0);
}

TEST_F(RecordFilesTest, one_record_rule_looks_at_the_file_deleted_from) {
  Fill(0, {0, 1, 2});
  // File 2 has one record while file 0 has three. If the one-record case were decided on another
  // file's count, the delete on file 0 would empty it or the one here would not.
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
  // Loosened first, so the 0600 seen afterwards must come from the delete and not from how the
  // file was created.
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
  EXPECT_EQ(Journal_Delete(0, 0), 0);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Journal_GetCount(0), 3);
  std::vector<uint8_t> buf(kRecordSize);
  // The failed delete must leave the stream and cursor usable, not just the bytes on disk.
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), 2);
  EXPECT_EQ(RecordNumber(buf.data()), 2);
  fs::remove("TRANSACTION.DB.tmp");
  // The same call works once the obstacle is gone, so a failed delete leaves no lasting error
  // state.
  EXPECT_EQ(Journal_Delete(0, 0), 1);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{1, 2}));
}

TEST_F(RecordFilesTest, clear_empties_one_file_and_resets_its_cursor) {
  Fill(3, {0, 1, 2});
  Fill(0, {5});
  // Moved off 0 so that the cursor check after the clear proves a reset.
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
  int fds[2];
  // The limit is set in a child because it would also bind the later tests in this process; the
  // pipe carries the four results back.
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the insert can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {23260, 23260};
    setrlimit(RLIMIT_FSIZE, &rl);
    std::string text(kRecordSize, 'x');
    int results[4] = {Journal_Insert(0, NumberedRecord(0).data()), Journal_Insert(0, NumberedRecord(1).data()),
                      Journal_Insert(0, NumberedRecord(2).data()), Journal_Insert2(0, text.c_str())};
    ssize_t w = write(fds[1], results, sizeof results);
    // _exit skips the test framework's cleanup and the flushing of stdio buffers inherited from
    // the parent, which would otherwise happen twice.
    _exit(w == sizeof results ? 0 : 1);
  }
  // With the parent's own write end still open, the read below would wait forever if the child
  // died before writing.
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
  // Half a record could still fit under the limit, so a length of exactly two records shows that
  // no partial tail is left.
  EXPECT_EQ(FileLength(REC_FILE_NAME[0]), 18608);
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[0]), (std::vector<int32_t>{0, 1}));
}

TEST_F(RecordFilesTest, insert2_appends_text_as_a_record_and_reports_the_voucher_count) {
  // Two vouchers make the printed 2 distinguishable from the count of the file written to, which
  // goes from 0 to 1. The line is printed for the refused text too.
  Fill(JOURNAL_OFFLINE_VOUCHERS, {0, 1});
  std::string record(kRecordSize, 'v');
  testing::internal::CaptureStdout();
  EXPECT_EQ(Journal_Insert2(JOURNAL_CONF_ADVICE, record.c_str()), 1);
  EXPECT_EQ(Journal_Insert2(JOURNAL_CONF_ADVICE, "short"), -1);  // not a whole record
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "size Journal_Insert2 = 2 \nsize Journal_Insert2 = 2 \n");
  EXPECT_EQ(ReadFileBytes(REC_FILE_NAME[JOURNAL_CONF_ADVICE]), record);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 1);
}

TEST_F(RecordFilesTest, file_that_cannot_be_opened_fails_every_access_until_reset) {
  fs::remove(REC_FILE_NAME[0]);
  // A directory under the file's name makes the open fail. Journal_Init has to run after the swap,
  // because the stream opened in SetUp still refers to the removed file.
  fs::create_directory(REC_FILE_NAME[0]);
  EXPECT_EQ(InitQuietly(), "DB size: 0 0 0 0 0\n");
  std::vector<uint8_t> buf(kRecordSize);
  EXPECT_EQ(Journal_Insert(0, NumberedRecord(0).data()), -1);
  EXPECT_EQ(Journal_ReadCurrent(0, buf.data()), -1);
  // Delete reports failure as 0, unlike insert and read, which return -1.
  EXPECT_EQ(Journal_Delete(0, 0), 0);
  EXPECT_EQ(Journal_GetCount(0), 0);
  fs::remove(REC_FILE_NAME[0]);
  Journal_Reset(0);
  EXPECT_EQ(Journal_Insert(0, NumberedRecord(0).data()), 1);
}

}  // namespace
