// The byte copy of the store file and its restore, on real files: exact bytes and
// pad, private mode, atomic replacement, the reboot after a restore, and what is
// left alone when a copy cannot be read or written. A restore consumes its backup
// and keeps the live trace number for the next start (never a stale one).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ConfigBackup.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Built by count because a text literal of zero bytes would end at its first one. A store's bytes
// followed by this string are the exact backup expected.
const std::string kPad(100, '\0');

// GoogleTest builds a new fixture object for each test, so home_ exists before SetUp runs and no
// store file is carried over from one test to the next.
class ConfigBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
  }
  // Runs fn in a child process and returns its exit status (-1 when killed).
  template <typename Fn>
  static int InChild(Fn fn) {
    // The child has its own copy of memory, limits and signal settings, so a call that ends the
    // process or a lowered file limit cannot hurt the test program. File changes do reach the
    // parent. _exit skips destructors and exit handlers, so the child does not clean up the
    // parent's temporary home.
    const pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash gives -1, which matches none of the statuses 0 and 3 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  TempHome home_{false};
};

std::string PatternBytes(size_t n) {
  std::string s(n, '\0');
  // Every seventh byte is zero and the others run through the low byte of i * 13: index 1 gives
  // 13, index 20 gives 260 and so 4. A copy made with text functions would stop at index 0.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 7 == 0 ? 0 : (i * 13) & 0xFF);
  return s;
}

TEST_F(ConfigBackupTest, backup_is_every_byte_of_the_store_and_a_hundred_zero_bytes) {
  // Plain text, 122880 bytes with zeros among them, and an empty store, whose backup is the pad
  // alone.
  const std::string stores[] = {std::string(300, 'x'), PatternBytes(120 * 1024), ""};
  for (const std::string& store : stores) {
    WriteFileBytes("INTERNALCFG.XML", store);
    ASSERT_EQ(BackupInternalCfg(), 0) << store.size();
    const std::string backup = ReadFileBytes("INTERNALCFG_B.XML");
    EXPECT_EQ(backup.size(), store.size() + 100);
    // Compared inside EXPECT_TRUE so that a mismatch prints the store's size and not its whole
    // contents.
    EXPECT_TRUE(backup == store + kPad) << store.size();
    struct stat st {};
    ASSERT_EQ(stat("INTERNALCFG_B.XML", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists("INTERNALCFG_B.XML.tmp"));
  }
}

TEST_F(ConfigBackupTest, backup_of_a_store_with_secrets_holds_none_in_the_clear) {
  // The s suffix keeps the literal's full length. Built from a plain char pointer the string would
  // end after its first byte, because the second one is zero.
  const std::string secM = "\x19\x00\xC4\x7B\x00\x52\xE8\x3A\x91\x00\x6D\xF2\x08\xB7\x44\x00"s;
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", secM.data(), 16), 0);
  ASSERT_EQ(PutCfgData("TERMINAL.PASSWORDS.USER", "47118305", 8), 0);
  ASSERT_EQ(PutCfgData("TERMINAL.NAME", "Shop", 4), 0);
  ASSERT_EQ(BackupInternalCfg(), 0);
  const std::string backup = ReadFileBytes("INTERNALCFG_B.XML");
  // The ordinary value must be found, or the two checks after it would also pass on an empty or
  // unrelated file.
  EXPECT_NE(backup.find("Shop"), std::string::npos);
  EXPECT_FALSE(HoldsSecret(backup, secM));
  EXPECT_FALSE(HoldsSecret(backup, "47118305"));
}

TEST_F(ConfigBackupTest, restore_brings_back_the_store_byte_for_byte_and_reboots) {
  ASSERT_EQ(PutCfgData("ACQS._1.HOST.TID", "1234\0\0\0\0", 8), 0);
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", "0123456789ABCDEF", 16), 0);
  const std::string original = ReadFileBytes("INTERNALCFG.XML");
  ASSERT_EQ(BackupInternalCfg(), 0);
  ASSERT_EQ(PutCfgData("ACQS._1.HOST.TID", "87654321", 8), 0);
  // The live store has to differ from the backup here, otherwise the equality after the restore
  // would prove nothing.
  ASSERT_NE(ReadFileBytes("INTERNALCFG.XML"), original);

  // The status tells the outcomes apart: 2 when stderr could not be redirected, 0 when the restore
  // returned, and 3, which this function never returns itself, when the restore ended the process.
  EXPECT_EQ(InChild([] {
              if (!freopen("/dev/null", "w", stderr)) return 2;
              RestoreInternalCfg();
              return 0;  // returned: no reboot
            }),
            3);
  EXPECT_TRUE(ReadFileBytes("INTERNALCFG.XML") == original);
  struct stat st {};
  ASSERT_EQ(stat("INTERNALCFG.XML", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ReopenStore();  // as the restarted program would
  EXPECT_EQ(StoredValue("ACQS._1.HOST.TID"), "1234\0\0\0\0"s);
  EXPECT_EQ(StoredValue("TERMINAL.SEC_P"), "0123456789ABCDEF");
}

TEST_F(ConfigBackupTest, failed_backup_write_keeps_the_old_backup) {
  WriteFileBytes("INTERNALCFG.XML", std::string(300, 'o'));
  ASSERT_EQ(BackupInternalCfg(), 0);
  const std::string old = ReadFileBytes("INTERNALCFG_B.XML");
  WriteFileBytes("INTERNALCFG.XML", std::string(5000, 'n'));
  EXPECT_EQ(InChild([] {
              // By default this signal kills a process that writes past its file size limit.
              // Ignored, the write fails with an error instead, and that is the path under test.
              // The new backup needs 5100 bytes and the limit is 1000.
              signal(SIGXFSZ, SIG_IGN);
              const rlimit lim{1000, 1000};
              setrlimit(RLIMIT_FSIZE, &lim);
              if (!freopen("/dev/null", "w", stderr)) return 2;
              return BackupInternalCfg() == -1 ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadFileBytes("INTERNALCFG_B.XML"), old);
  EXPECT_FALSE(fs::exists("INTERNALCFG_B.XML.tmp"));
  // Nor does a store that cannot be read touch it.
  fs::remove("INTERNALCFG.XML");
  EXPECT_EQ(BackupInternalCfg(), -1);
  EXPECT_EQ(ReadFileBytes("INTERNALCFG_B.XML"), old);
}

TEST_F(ConfigBackupTest, unreadable_backup_restores_nothing_and_does_not_reboot) {
  WriteFileBytes("INTERNALCFG.XML", "current store");
  // Each case breaks a different condition: no file at all, 5 bytes that cannot contain a 100-byte
  // pad, and more than 100 bytes that end in dots where zeros belong.
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no backup file
  } cases[] = {{"missing", nullptr},
               {"too short for its pad", "short"},
               {"no zero pad",
                "a store copy without the pad at its end, long enough to be one..."
                "..........................................................."}};
  for (const Case& c : cases) {
    fs::remove("INTERNALCFG_B.XML");
    if (c.bytes) WriteFileBytes("INTERNALCFG_B.XML", c.bytes);
    // Capturing ends with the matching Get call, which must come before the next round starts a
    // new capture. The text itself is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RestoreInternalCfg(), -1) << c.name;  // returned: no reset
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFileBytes("INTERNALCFG.XML"), "current store") << c.name;
  }
}

TEST_F(ConfigBackupTest, restore_consumes_its_backup_and_keeps_the_live_trace_number_for_the_next_start) {
  // The backup will hold 57 and the live store 60, so the two sources can be told apart after the
  // restore.
  ASSERT_EQ(SetCfgInt("TRANSACTION.STAN", 57), 0);
  ASSERT_EQ(BackupInternalCfg(), 0);
  ASSERT_EQ(SetCfgInt("TRANSACTION.STAN", 60), 0);
  EXPECT_EQ(InChild([] {
              if (!freopen("/dev/null", "w", stderr)) return 2;
              RestoreInternalCfg();
              return 0;
            }),
            3);
  EXPECT_FALSE(fs::exists("INTERNALCFG_B.XML"));
  EXPECT_EQ(ReadFileBytes("STAN_KEPT.TXT"), "60");
  ReopenStore();
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 57) << "the backup's number";
  EXPECT_EQ(ApplyKeptTraceNo(), 1);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 60);
  EXPECT_FALSE(fs::exists("STAN_KEPT.TXT"));
  EXPECT_EQ(ApplyKeptTraceNo(), 0) << "applied once";

  // Only a trace number is stored; the file goes whatever it holds.
  struct Kept {
    const char* bytes;
    int stan;  // TRANSACTION.STAN afterwards (60: unchanged)
  } kept[] = {{"999999", 999999}, {"1", 1}, {"", 60}, {"0", 60}, {"1000000", 60}, {"12a", 60}, {"-5", 60}, {" 7", 60}};
  // Accepted are 1 to 999999 written as digits alone. A seventh digit, a sign, a leading space or
  // a trailing letter makes the whole text invalid, even where a lenient number parser would read
  // a prefix.
  for (const Kept& k : kept) {
    // An accepted case leaves its own number behind, so each round starts again from 60.
    ASSERT_EQ(SetCfgInt("TRANSACTION.STAN", 60), 0);
    WriteFileBytes("STAN_KEPT.TXT", k.bytes);
    EXPECT_EQ(ApplyKeptTraceNo(), k.stan != 60 ? 1 : 0) << k.bytes;
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), k.stan) << k.bytes;
    EXPECT_FALSE(fs::exists("STAN_KEPT.TXT")) << k.bytes;
  }

  // A restore whose store copy cannot be written changes nothing and keeps no
  // number that a later start would take back.
  WriteFileBytes("INTERNALCFG_B.XML", PatternBytes(5000) + kPad);
  const std::string store = ReadFileBytes("INTERNALCFG.XML");
  // The backup is well formed, but its 5000 store bytes exceed the limit. A two-digit number file
  // would still fit, so its absence afterwards is not just an effect of the limit.
  EXPECT_EQ(InChild([] {
              signal(SIGXFSZ, SIG_IGN);
              const rlimit lim{1000, 1000};
              setrlimit(RLIMIT_FSIZE, &lim);
              if (!freopen("/dev/null", "w", stderr)) return 2;
              return RestoreInternalCfg() == -1 ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadFileBytes("INTERNALCFG.XML"), store);
  // A failed restore does not use up its backup, which stays there for another attempt.
  EXPECT_TRUE(fs::exists("INTERNALCFG_B.XML"));
  EXPECT_FALSE(fs::exists("STAN_KEPT.TXT"));
}

}  // namespace
