// The shift counter on a real store in a temporary terminal home.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShiftConfig.h"
#include "config.h"
#include "config_store_support.h"
#include "sys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

class ShiftConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
  }
  static void Put(const char* key, const std::string& v) {
    ASSERT_EQ(PutCfgData(key, v.data(), static_cast<int>(v.size())), 0) << key;
  }
  TempHome home_{false};
};

TEST_F(ShiftConfigTest, increment_shift_counts_and_stamps_the_persian_date) {
  const uint8_t clock[6] = {0x25, 0x01, 0x07, 0x09, 0x05, 0x03};  // 2025-01-07 09:05:03
  ASSERT_EQ(sysSetTime(clock), 0);
  Put("SHIFT.NO", "12");
  EXPECT_EQ(IncrementShift(), 13);
  EXPECT_EQ(StoredValue("SHIFT.NO"), "13");
  const std::string stamp = StoredValue("SHIFT.DATETIME");
  ASSERT_EQ(stamp.size(), 14u) << stamp;
  EXPECT_EQ(stamp.substr(0, 12), "140310180905");  // 1403/10/18, seconds still running
  fs::remove("INTERNALCFG.XML");
  ReopenStore();
  EXPECT_EQ(IncrementShift(), 1);
  EXPECT_EQ(StoredValue("SHIFT.NO"), "1");
}

}  // namespace
