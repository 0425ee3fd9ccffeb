// A writer process appending, deleting (one record, or every record a test picks
// in one pass) and clearing on three record files is killed (SIGKILL) at many
// random moments. After every kill each file, once
// opened, holds whole intact records in their order, exactly the records of the
// operations that completed, with the interrupted operation either done or not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "numbered_records.h"
#include "temp_home.h"

namespace {

constexpr int kFiles[] = {JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE, JOURNAL_REVERSAL};
constexpr int kKills = 300;
constexpr int kMaxOps = 1 << 16;

enum OpKind : int32_t { kInsert = 1, kDelete = 2, kClear = 3, kDeleteMatching = 4 };

struct Op {
  int32_t file;
  int32_t kind;
  int32_t arg;  // record number to insert, index to delete, or the remainder (mod 3) of the numbers to remove
  int32_t result;
};

// The one-pass delete's test: records whose number leaves the remainder *arg mod 3.
int HasRemainder(const void* rec, void* arg) { return RecordNumber(rec) % 3 == *static_cast<int32_t*>(arg); }

// Shared with the writer: the writer logs each operation before it starts
// (`started`) and after it returns (`done`).
struct OpLog {
  std::atomic<int32_t> started;
  std::atomic<int32_t> done;
  std::atomic<int32_t> next_number;
  Op ops[kMaxOps];
};

using Model = std::map<int, std::vector<int32_t>>;

// Applies a completed or assumed operation to the expected contents.
void Apply(Model& model, const Op& op) {
  std::vector<int32_t>& recs = model[op.file];
  switch (op.kind) {
    case kInsert: recs.push_back(op.arg); break;
    case kDelete:
      if (op.arg >= 0 && op.arg < static_cast<int>(recs.size())) recs.erase(recs.begin() + op.arg);
      break;
    case kClear: recs.clear(); break;
    case kDeleteMatching:
      recs.erase(std::remove_if(recs.begin(), recs.end(), [&](int32_t n) { return n % 3 == op.arg; }), recs.end());
      break;
  }
}

// The result the operation must have reported on `model` (before it).
int32_t ExpectedResult(const Model& model, const Op& op) {
  int size = static_cast<int>(model.at(op.file).size());
  switch (op.kind) {
    case kInsert: return size + 1;
    case kDelete: return op.arg >= 0 && op.arg < size ? 1 : 0;
    case kDeleteMatching: {
      const std::vector<int32_t>& recs = model.at(op.file);
      return static_cast<int32_t>(std::count_if(recs.begin(), recs.end(), [&](int32_t n) { return n % 3 == op.arg; }));
    }
    default: return 0;
  }
}

[[noreturn]] void Writer(OpLog* log, unsigned seed) {
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 1);
  Journal_Init();
  std::mt19937 rng(seed);
  for (int32_t k = 1; k < kMaxOps; k++) {
    Op op{};
    op.file = kFiles[rng() % 3];
    int count = Journal_GetCount(op.file);
    unsigned r = rng() % 100;
    if (count > 30) r = 60 + r % 40;  // keep the files small: more deletes
    if (r < 55) {
      op.kind = kInsert;
      op.arg = log->next_number++;
    } else if (r < 90) {
      op.kind = kDelete;
      op.arg = static_cast<int32_t>(rng() % (count + 1));  // now and then one past the end
    } else if (r < 97) {
      op.kind = kDeleteMatching;
      op.arg = static_cast<int32_t>(rng() % 3);
    } else {
      op.kind = kClear;
    }
    log->ops[k] = op;
    log->started.store(k);
    std::vector<uint8_t> rec = NumberedRecord(op.arg);
    switch (op.kind) {
      case kInsert: op.result = Journal_Insert(op.file, rec.data()); break;
      case kDelete: op.result = Journal_Delete(op.file, op.arg); break;
      case kClear: Journal_Clear(op.file); break;
      case kDeleteMatching: op.result = Journal_DeleteMatching(op.file, HasRemainder, &op.arg); break;
    }
    log->ops[k].result = op.result;
    log->done.store(k);
  }
  for (;;) pause();
}

TEST(RecordFilesKill, kill_at_random_moments_never_leaves_a_file_that_reads_wrong) {
  TempHome home(false);
  testing::internal::CaptureStdout();
  Journal_Init();
  testing::internal::GetCapturedStdout();

  void* mem = mmap(nullptr, sizeof(OpLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* log = new (mem) OpLog();
  log->next_number = 1;

  Model model;
  for (int n : kFiles) model[n] = {};
  std::mt19937 rng(20240607);
  std::map<int32_t, int> interrupted, interrupted_done;
  int partial_tails = 0;

  for (int kill_no = 0; kill_no < kKills && !HasFailure(); kill_no++) {
    log->started = 0;
    log->done = 0;
    unsigned seed = rng();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) Writer(log, seed);
    usleep(1000 + rng() % 40000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own at kill " << kill_no;

    int32_t started = log->started, done = log->done;
    for (int32_t k = 1; k <= done; k++) {
      const Op& op = log->ops[k];
      if (op.kind != kClear) {
        ASSERT_EQ(op.result, ExpectedResult(model, op)) << "kill " << kill_no << " op " << k;
      }
      Apply(model, op);
    }
    const Op* in_flight = started > done ? &log->ops[started] : nullptr;

    for (int n : kFiles) {
      SCOPED_TRACE(std::string(REC_FILE_NAME[n]) + " after kill " + std::to_string(kill_no));
      bool touched = in_flight && in_flight->file == n;
      // Before the open: only an interrupted append may leave a partial record.
      std::vector<int32_t> raw = NumbersOnDisk(REC_FILE_NAME[n]);
      if (!raw.empty() && raw.back() == -2) {
        EXPECT_TRUE(touched && in_flight->kind == kInsert);
        raw.pop_back();
        partial_tails++;
      }
      Journal_Reset(n);
      struct stat st;
      ASSERT_EQ(stat(REC_FILE_NAME[n], &st), 0);
      EXPECT_EQ(st.st_size % kRecordSize, 0);
      std::vector<int32_t> got = NumbersThroughJournal(n);
      EXPECT_EQ(got, raw);
      EXPECT_EQ(Journal_GetCount(n), static_cast<int>(got.size()));

      Model with = model;
      if (touched) Apply(with, *in_flight);
      if (got == model[n]) continue;
      if (touched && got == with[n]) {
        interrupted_done[in_flight->kind]++;
        model[n] = got;
        continue;
      }
      ADD_FAILURE() << "records differ from the completed operations"
                    << (touched ? " (with or without the interrupted one)" : "");
    }
    if (in_flight) interrupted[in_flight->kind]++;
  }
  std::printf(
      "interrupted: insert %d (done %d), delete %d (done %d), delete matching %d (done %d), clear %d (done %d); "
      "partial records cut %d\n",
      interrupted[kInsert], interrupted_done[kInsert], interrupted[kDelete], interrupted_done[kDelete],
      interrupted[kDeleteMatching], interrupted_done[kDeleteMatching], interrupted[kClear], interrupted_done[kClear],
      partial_tails);
  EXPECT_GT(interrupted[kInsert] + interrupted[kDelete] + interrupted[kDeleteMatching], kKills / 2)
      << "kills should land inside operations";
  EXPECT_GT(interrupted[kDeleteMatching], 0) << "kills should land inside one-pass deletes too";
  munmap(mem, sizeof(OpLog));
  testing::internal::CaptureStdout();
  Journal_Init();
  testing::internal::GetCapturedStdout();
}

}  // namespace
