// The older link workers on the real store: the disconnect worker drops the link
// unless GPRS may stay up, and a GPRS link it keeps keeps its medium (the next
// exchange still finds it); the dial-up/GPRS starter ignores the pre-dial switch
// and starts nothing on the other media.
#include <gtest/gtest.h>

#include <string>

#include "ConfigAccess.h"
#include "Connection.h"
#include "LinkWorkers.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "config_store_support.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

class LinkWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(50);
    ASSERT_EQ(OpenConfigStore(), 0);
  }
  void TearDown() override {
    JoinWorker(&ThreadPredial);
    WaitDCNetworkThread();
    Comms_Disconnect();
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    bIsRelease = 0;
    pc::set_time_scale(1);
  }
  static void Media(const char* m) { PutCfgData("TRANSACTION.MEDIA", m, (int)std::string(m).size()); }
  TempHome home_;
};

TEST_F(LinkWorkers, disconnect_worker_keeps_a_gprs_link_and_its_medium_unless_released) {
  struct Case {
    const char* media;
    int release;
    int mediumAfter;
  } cases[] = {
      {"GPRS", 0, COMMS_MEDIA_GPRS},
      {"GPRS", 1, COMMS_MEDIA_NONE},
      {"IP", 0, COMMS_MEDIA_NONE},
      {"DIAL", 0, COMMS_MEDIA_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + (c.release ? " released" : ""));
    Media(c.media);
    bIsRelease = c.release;
    g_CommTxnParams.ucMedia = COMMS_MEDIA_GPRS;  // the link the last exchange used
    bIsThreadIsAlive = 1;
    ASSERT_EQ(StartDCNetworkThread(), 0);
    WaitDCNetworkThread();
    EXPECT_EQ(g_CommTxnParams.ucMedia, c.mediumAfter);
    EXPECT_EQ(bIsThreadIsAlive.load(), 0);
  }
  // The plain disconnect always drops the medium.
  g_CommTxnParams.ucMedia = COMMS_MEDIA_GPRS;
  DisconnectLink();
  EXPECT_EQ(g_CommTxnParams.ucMedia, COMMS_MEDIA_NONE);
}

TEST_F(LinkWorkers, dial_and_gprs_starter_ignores_the_predial_switch_and_skips_other_media) {
  PutCfgData("TRANSACTION.PREDIAL", "N", 1);
  struct Case {
    const char* media;
    int started;
  } cases[] = {{"DIAL", 1}, {"GPRS", 1}, {"IP", 0}, {"gprs", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    Media(c.media);
    EXPECT_EQ(StartPreDialDialGprs(), 0);
    EXPECT_EQ(ThreadPredial.bStarted, c.started);
    JoinWorker(&ThreadPredial);
    Comms_Disconnect();
  }
  // Both entries of the pre-dial starter keep its switch.
  Media("IP");
  StartPreDial2();
  EXPECT_EQ(ThreadPredial.bStarted, 0);
}

}  // namespace
