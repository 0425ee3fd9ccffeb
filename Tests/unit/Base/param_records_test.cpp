// Parameter dumps, capabilities and the scrambler on real files in a temporary
// home: the parameter log keeps the record's layout with every password zeroed
// and only its owner may read it, a write that fails is reported; the capability
// record follows the provisioned identity; the scrambler round-trips every length
// under the provisioned key and refuses without one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ByteScrambler.h"
#include "FileErrorScreen.h"
#include "ParamRecords.h"
#include "PosParam.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

// Checks the parameter and control logs, the capability record and the scrambler through their
// real files and the global records stPosParam, stTransCtrl and gstPosCapability. The four texts
// here are the passwords SetUp plants in stPosParam; the log test then looks for each of them in
// the written file. The capability and scrambler tests rewrite files under keys/ between calls and
// expect the next call to follow the new contents.
const char kSim[] = "SIMPASS-4711", kPpp[] = "PPPSECRET-99", kCfg0[] = "CFGPASSWORD-A", kCfg1[] = "CFGPASSWORD-B";

class ParamRecords : public testing::Test {
 protected:
  ParamRecords() : screen_(20) {}
  void SetUp() override {
    memset(&stPosParam, 0, sizeof stPosParam);
    stPosParam.ucLanguage = POS_LANGUAGE_FARSI;
    strcpy(stPosParam.szTelNo, "02188776655");
    strcpy(stPosParam.szSimPassword, kSim);
    strcpy(stPosParam.szPppPassword, kPpp);
    stPosParam.cPinKeyFlag = '1';
    // Both entries of ucCommCfg hold a password at the same offset, and each gets its own text so
    // that a log clearing just one of them is caught.
    memcpy(stPosParam.ucCommCfg[0] + POS_COMM_CFG_PASSWORD_OFFSET, kCfg0, strlen(kCfg0));
    memcpy(stPosParam.ucCommCfg[1] + POS_COMM_CFG_PASSWORD_OFFSET, kCfg1, strlen(kCfg1));
    stPosParam.ucCommCfg[1][POS_COMM_CFG_PASSWORD_OFFSET - 1] = 0x7E;  // the byte before stays
  }
  ScreenHome screen_;
};

TEST_F(ParamRecords, parameter_log_keeps_the_layout_without_any_password) {
  ASSERT_EQ(SaveSysParamLog(), 0);
  std::string file = ReadFileBytes("SysParam.log");
  ASSERT_EQ(file.size(), size_t(POS_PARAM_SIZE));
  // The whole file is searched, not just the password fields, so a copy at any other offset fails
  // too.
  for (const char* secret : {kSim, kPpp, kCfg0, kCfg1}) EXPECT_EQ(file.find(secret), std::string::npos) << secret;
  EXPECT_EQ(file.substr(8, 11), "02188776655");
  EXPECT_EQ(file[173], '1');
  // Entry 1 of ucCommCfg begins at byte 512 + 652 = 1164 of the record, so this is the 0x7E from
  // SetUp. It would be lost if the zeroing began one byte early.
  EXPECT_EQ(uint8_t(file[512 + 652 + POS_COMM_CFG_PASSWORD_OFFSET - 1]), 0x7E);
  struct stat st;
  ASSERT_EQ(stat("SysParam.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The record in memory keeps its passwords.
  EXPECT_STREQ(stPosParam.szSimPassword, kSim);
  // A file left wider by an older write is narrowed.
  chmod("SysParam.log", 0644);
  ASSERT_EQ(SaveSysParamLog(), 0);
  ASSERT_EQ(stat("SysParam.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ParamRecords, control_log_is_the_whole_record_and_a_failed_write_gives_13) {
  // Neighbouring bytes differ by 7 modulo 256 (byte 37 is 259 - 256 = 3), so a shifted or repeated
  // stretch of the record would show.
  for (size_t i = 0; i < TRANS_CTRL_SIZE; ++i) stTransCtrl.bytes[i] = uint8_t(i * 7);
  ASSERT_EQ(SaveCtrlLog(), 0);
  std::string file = ReadFileBytes("ctrl.log");
  ASSERT_EQ(file.size(), size_t(TRANS_CTRL_SIZE));
  EXPECT_EQ(memcmp(file.data(), stTransCtrl.bytes, TRANS_CTRL_SIZE), 0);
  // The good log is moved away to free its name for a directory. Opening a directory for writing
  // fails even for root, which permission bits alone would not ensure.
  ASSERT_EQ(mkdir("blocked", 0700), 0);
  ASSERT_EQ(rename("ctrl.log", "blocked/ctrl.log"), 0);
  ASSERT_EQ(mkdir("ctrl.log", 0700), 0);  // a directory where the file should be
  EXPECT_EQ(SaveCtrlLog(), 13);
  EXPECT_FALSE(TextsNamed(FrameJson(), "INVALID MODE").empty()) << FrameJson();
}

TEST(ParamRecordsText, file_errors_read_by_meaning) {
  const struct {
    int error;
    const char* text;
  } cases[] = {{EEXIST, "FILE EXISTED"},   {ENOENT, "FILE NO EXIST"}, {ENOSPC, "MEM OVERFLOW"},
               {EMFILE, "TOO MANY FILES"}, {EBADF, "INVALID HANDLE"}, {EINVAL, "INVALID MODE"},
               {ENXIO, "NOT OPENED"},      {EFBIG, "END OVERFLOW"},   {EOVERFLOW, "TOP OVERFLOW"},
               {EACCES, "NO_PERMISSION"},  {EROFS, "NO_PERMISSION"},  {EIO, "OTHER"}};
  for (const auto& c : cases) EXPECT_STREQ(FileErrorText(c.error), c.text) << c.error;
}

TEST_F(ParamRecords, capabilities_follow_the_identity_modules_and_model) {
  // The first identity has no MODEL line and expects model 7. The flags are joined bit by bit:
  // 0x01 | 0x04 | 0x20 = 0x25 for the first case, 0x43 | 0x04 | 0x10 = 0x57 for the second, the
  // only one with line speeds.
  const struct {
    const char* identity;
    int model, kind, flags, modem, line;
  } cases[] = {
      {"MODULES=lan,wifi,uart\n", 7, 0, 0x01 | 0x04 | 0x20, 0, 0},
      {"MODEL=4\nMODULES=modem,gprs\n", 4, 6, 0x43 | 0x04 | 0x10, 14400, 33600},
      {"MODEL=5\nMODULES=cdma\n", 5, 6, 0x01 | 0x08, 0, 0},
  };
  for (const auto& c : cases) {
    WriteFileBytes(screen_.home().path("keys/identity.txt"), std::string("SERIAL=300000001234\n") + c.identity);
    // Without this, the 14400 and 33600 of the modem case could still stand in the record when the
    // last case expects zeros.
    memset(&gstPosCapability, 0, sizeof gstPosCapability);
    EXPECT_EQ(ReadPosCapability(), 140) << c.identity;
    EXPECT_EQ(gstPosCapability.ucModel, c.model);
    EXPECT_EQ(gstPosCapability.bColour, 1);  // the PC display is 320 x 240
    EXPECT_EQ(gstPosCapability.ucModuleKind, c.kind);
    EXPECT_EQ(gstPosCapability.ucFlags, c.flags) << c.identity;
    EXPECT_EQ(gstPosCapability.nModemSpeed, c.modem);
    EXPECT_EQ(gstPosCapability.nLineSpeed, c.line);
  }
}

TEST_F(ParamRecords, scrambler_round_trips_every_length_and_needs_its_key) {
  std::mt19937 rng(5);
  for (int length = 0; length <= SCRAMBLE_MAX; ++length) {
    // One byte more than the length serves as a guard behind the data, and it also keeps the
    // vector from being empty at length 0.
    std::vector<uint8_t> data(size_t(length) + 1), original;
    for (auto& b : data) b = uint8_t(rng());
    original = data;
    ASSERT_EQ(ScrambleBytes(data.data(), length), 0);
    EXPECT_EQ(data[size_t(length)], original[size_t(length)]) << "nothing past the length";
    // At length 0 there is nothing to change, so the data must differ from the original only from
    // length 1 on.
    if (length >= 1) {
      EXPECT_NE(data, original) << length;
    }
    ASSERT_EQ(UnscrambleBytes(data.data(), length), 0);
    ASSERT_EQ(data, original) << length;
  }
  uint8_t big[256] = {0};
  EXPECT_EQ(ScrambleBytes(big, 256), -1);
  // The same data under another key scrambles differently.
  uint8_t a[16] = "same plain data", b[16] = "same plain data";
  ScrambleBytes(a, 15);
  // The key file is replaced between two calls with nothing in between to reload it, so the second
  // call has to pick up the new key by itself.
  WriteFileBytes(screen_.home().path("keys/scrambler.key"), "0011223344556677\n");
  ScrambleBytes(b, 15);
  EXPECT_NE(memcmp(a, b, 15), 0);
  unlink(screen_.home().path("keys/scrambler.key").c_str());
  uint8_t c[4] = {1, 2, 3, 4};
  // A refused call must leave the caller's bytes as they were; the first and last are checked.
  EXPECT_EQ(ScrambleBytes(c, 4), -1);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[3], 4);
}

}  // namespace
