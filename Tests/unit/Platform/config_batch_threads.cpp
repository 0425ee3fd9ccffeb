// A batch of store writes (config_batch.h) reaches the store file whole or not at
// all: while it is open only its own thread sees its values and no write of
// another thread carries them to the file; a nested batch writes at the outermost
// commit; a commit whose write fails keeps none of the batch. Run under TSan too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

#include "config.h"
#include "config_batch.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace {

const std::string kSecret("\x5A\x01\xC3\x7E\x10\x99\xEE\x42\x08\x6D\xB1\x2F\x93\x04\xD8\x77", 16);

class ConfigBatch : public testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
    ASSERT_EQ(PutCfgData("BATCH.ONE", "old-one", 7), 0);
    ASSERT_EQ(PutCfgData("BATCH.TWO", "old-two", 7), 0);
    ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", "old-key", 7), 0);
  }
  static std::string File() { return ReadFileBytes("INTERNALCFG.XML"); }
  TempHome home_{false};
};

TEST_F(ConfigBatch, an_open_batch_is_seen_by_its_own_thread_only_and_never_saved_by_another) {
  std::promise<void> written, checked;
  std::future<void> checkedDone = checked.get_future();
  std::string ownView, ownSecret;
  int commit = -1;
  std::thread batch([&] {
    CfgBatchBegin();
    PutCfgData("BATCH.ONE", "new-one", 7);
    PutCfgData("BATCH.TWO", "new-two", 7);
    PutCfgData("TERMINAL.SEC_M", kSecret.data(), 16);
    ownView = StoredValue("BATCH.ONE");
    ownSecret = StoredValue("TERMINAL.SEC_M");
    written.set_value();
    checkedDone.wait();
    commit = CfgBatchCommit();
  });
  written.get_future().wait();
  // Another thread reads the stored values and its own write saves only them.
  EXPECT_EQ(StoredValue("BATCH.ONE"), "old-one");
  EXPECT_EQ(StoredValue("TERMINAL.SEC_M"), "old-key");
  ASSERT_EQ(PutCfgData("OTHER.THREAD", "written", 7), 0);
  const std::string during = File();
  EXPECT_NE(during.find("OTHER.THREAD"), std::string::npos);
  EXPECT_NE(during.find("old-one"), std::string::npos);
  EXPECT_EQ(during.find("new-one"), std::string::npos);
  EXPECT_EQ(during.find("new-two"), std::string::npos);
  checked.set_value();
  batch.join();

  EXPECT_EQ(ownView, "new-one");
  EXPECT_EQ(ownSecret, kSecret);
  EXPECT_EQ(commit, 0);
  EXPECT_FALSE(HoldsSecret(File(), kSecret)) << "the batch seals secrets as every write does";
  ReopenStore();
  EXPECT_EQ(StoredValue("BATCH.ONE"), "new-one");
  EXPECT_EQ(StoredValue("BATCH.TWO"), "new-two");
  EXPECT_EQ(StoredValue("TERMINAL.SEC_M"), kSecret);
  EXPECT_EQ(StoredValue("OTHER.THREAD"), "written");
}

TEST_F(ConfigBatch, a_nested_batch_writes_once_at_the_outermost_commit) {
  const std::string before = File();
  CfgBatchBegin();
  PutCfgData("BATCH.ONE", "new-one", 7);
  CfgBatchBegin();
  PutCfgData("BATCH.TWO", "new-two", 7);
  EXPECT_EQ(CfgBatchCommit(), 0);
  EXPECT_EQ(File(), before) << "the inner commit writes nothing";
  EXPECT_EQ(CfgBatchCommit(), 0);
  EXPECT_EQ(CfgBatchCommit(), -1) << "no batch is open";
  ReopenStore();
  EXPECT_EQ(StoredValue("BATCH.ONE"), "new-one");
  EXPECT_EQ(StoredValue("BATCH.TWO"), "new-two");
}

TEST_F(ConfigBatch, a_commit_that_cannot_write_keeps_none_of_the_batch) {
  const std::string before = File();
  // The temporary file of the atomic write cannot be created.
  ASSERT_EQ(mkdir("INTERNALCFG.XML.tmp", 0700), 0);
  CfgBatchBegin();
  PutCfgData("BATCH.ONE", "new-one", 7);
  PutCfgData("BATCH.NEW", "added", 5);
  testing::internal::CaptureStderr();
  EXPECT_EQ(CfgBatchCommit(), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(StoredValue("BATCH.ONE"), "old-one");
  EXPECT_EQ(StoredValue("BATCH.NEW"), "<absent>");
  EXPECT_EQ(File(), before);
  ASSERT_EQ(rmdir("INTERNALCFG.XML.tmp"), 0);
  // The store goes on: the next write holds the old values and the new one only.
  ASSERT_EQ(PutCfgData("BATCH.TWO", "new-two", 7), 0);
  ReopenStore();
  EXPECT_EQ(StoredValue("BATCH.ONE"), "old-one");
  EXPECT_EQ(StoredValue("BATCH.NEW"), "<absent>");
  EXPECT_EQ(StoredValue("BATCH.TWO"), "new-two");
}

}  // namespace
