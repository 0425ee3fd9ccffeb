// The configuration self-check of the earlier release's idle pass, on the real
// store, backup and trace-number files of a temporary terminal home, with the
// reset taken at link time (see Tests/CMakeLists.txt) so the pass goes on: which
// identifiers and unlisted-card counts restore the store, that the check runs only
// once its 1-second timer has run out, that a restore consumes its backup, and
// that the next start stores the trace number the restore kept. The current
// release has no such check: nothing is ever restored there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CardIntake.h"
#include "ConfigBackup.h"
#include "IdleLoop.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "Timers.h"
#include "config.h"
#include "config_store_support.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

int g_Resets = 0;

const bool kLegacy = std::strcmp(ReleaseName(), "QELPOS-legacy") == 0;
const uint32_t kStart = 2000000;
const char kTid[] = "12345678";
const char kMid[] = "000000000012345";
const char kKeptStan[] = "STAN_KEPT.TXT";

}  // namespace

extern "C" void __wrap_sysReset(void) { ++g_Resets; }

namespace {

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), (int)value.size()), 0) << key;
}

class LegacySelfCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    testing::internal::GetCapturedStdout();
    m_CounterOfResetMagnet = 0;
    g_Resets = 0;
  }
  void TearDown() override {
    pc::release_tick();
    m_CounterOfResetMagnet = 0;
  }
  // The store as the last matched card backed it up (when backup), then the
  // identifiers and the count of the case, and five more trace numbers sent.
  static void Prepare(const std::string& tid, const std::string& mid, int unlisted, bool backup) {
    Put("ACQS._1.HOST.TID", kTid);
    Put("ACQS._1.HOST.MID", kMid);
    SetCfgInt("TRANSACTION.STAN", 100);
    fs::remove("INTERNALCFG_B.XML");
    if (backup) {
      ASSERT_EQ(BackupInternalCfg(), 0);
    }
    Put("ACQS._1.HOST.TID", tid);
    Put("ACQS._1.HOST.MID", mid);
    SetCfgInt("TRANSACTION.STAN", 105);
    m_CounterOfResetMagnet = unlisted;
  }
  // The self-check timer started at kStart; one pass (idle input key '0') at
  // kStart + elapsed. True when it restored (asked for the reset).
  static bool PassAt(uint32_t elapsed, bool startTimer = true) {
    if (startTimer) {
      pc::hold_tick(kStart);
      StartUpTimers();  // the uptime reboot not due
      TimeoutStart(&m_timeoutCheckFileSystem, 1000);
    }
    pc::hold_tick(kStart + elapsed);
    int before = g_Resets;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunPressing("0", [] { IdleLoopPass(); });
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return g_Resets > before;
  }

  ScreenHome screen_{20};
};

TEST_F(LegacySelfCheck,
       short_identifiers_or_three_unlisted_cards_restore_the_backup_once_and_the_trace_number_goes_on) {
  struct Case {
    const char* name;
    std::string tid, mid;
    int unlisted;
    bool backup;
    bool restores;  // in the earlier release
  } cases[] = {
      {"TID of 3 characters", "123", kMid, 0, true, true},
      {"TID of 4 characters", "1234", kMid, 0, true, false},
      {"TID lost", "", kMid, 0, true, true},
      {"MID of 6 characters", kTid, "123456", 0, true, true},
      {"MID of 7 characters", kTid, "1234567", 0, true, false},
      {"2 unlisted cards", kTid, kMid, 2, true, false},
      {"3 unlisted cards", kTid, kMid, 3, true, true},
      {"TID of 3 characters, no backup", "123", kMid, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.tid, c.mid, c.unlisted, c.backup);
    const bool restores = kLegacy && c.restores;
    EXPECT_EQ(PassAt(1001), restores);
    if (restores) {
      EXPECT_FALSE(fs::exists("INTERNALCFG_B.XML")) << "a restore consumes its backup";
      EXPECT_EQ(ReadFileBytes(kKeptStan), "105");
    } else {
      EXPECT_EQ(fs::exists("INTERNALCFG_B.XML"), c.backup);
      EXPECT_FALSE(fs::exists(kKeptStan));
    }
    // The next start: the store as the file holds it, then the kept number.
    StartUpConfig();
    EXPECT_FALSE(fs::exists(kKeptStan));
    EXPECT_EQ(StoredValue("ACQS._1.HOST.TID"), restores ? kTid : c.tid);
    EXPECT_EQ(StoredValue("ACQS._1.HOST.MID"), restores ? kMid : c.mid);
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 105) << "field 11 never repeats";
    // A backup that held the fault itself: with it consumed, the same fault
    // restores nothing any more, so the terminal does not reset for ever.
    if (restores) {
      Put("ACQS._1.HOST.TID", c.tid);
      Put("ACQS._1.HOST.MID", c.mid);
      m_CounterOfResetMagnet = c.unlisted;
      EXPECT_FALSE(PassAt(1001)) << "no restore loop";
    }
  }
}

TEST_F(LegacySelfCheck, the_check_runs_on_the_first_pass_after_each_second) {
  Prepare("123", kMid, 0, true);
  EXPECT_FALSE(PassAt(1000)) << "exactly 1000 ms: not yet";
  EXPECT_EQ(PassAt(1001, false), kLegacy);
  ASSERT_EQ(BackupInternalCfg(), 0);  // another matched card
  Put("ACQS._1.HOST.TID", "123");
  // The check restarted its timer at kStart + 1001.
  EXPECT_FALSE(PassAt(1001, false));
  EXPECT_FALSE(PassAt(2001, false));
  EXPECT_EQ(PassAt(2002, false), kLegacy);
  EXPECT_EQ(g_Resets, kLegacy ? 2 : 0);
}

}  // namespace
