// Wi-Fi at start-up and after a link failure, against the platform's Wi-Fi
// stand-in: switching on, and the scan that only a terminal with a LAN module
// runs (waiting picture, one scan for ten networks, a pause), else nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "WifiPower.h"
#include "WifiScan.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace {

TEST(WifiPowerScan, power_on_switches_the_module_on) {
  ScreenHome home;
  ASSERT_EQ(pc::control_dispatch("wifi calls clear"), "OK");
  EXPECT_EQ(WifiPowerOn(), 1);
  EXPECT_EQ(pc::control_dispatch("wifi calls"), "[{\"call\":\"power\",\"on\":1}]");
}

TEST(WifiPowerScan, scan_runs_only_with_a_lan_module) {
  ScreenHome home(100);
  struct Case {
    const char* modules;
    bool scans;
  } cases[] = {{"lan,wifi,uart", true}, {"wifi,uart", false}};
  for (const Case& c : cases) {
    WriteFileBytes(home.home().path("keys/identity.txt"),
                   std::string("SERIAL=300000001234\nMODULES=") + c.modules + "\nWIFI=QELNET:80,Office:45\n");
    ASSERT_EQ(pc::control_dispatch("wifi calls clear"), "OK");
    unsigned long seq = CurrentFrame().seq;
    uint32_t start = sysGetTimerCount();
    WifiScanIfLan();
    uint32_t took = sysGetTimerCount() - start;
    Frame f = CurrentFrame();
    if (c.scans) {
      EXPECT_EQ(pc::control_dispatch("wifi calls"), "[{\"call\":\"scan\",\"capacity\":10,\"found\":2}]") << c.modules;
      ASSERT_FALSE(f.pictures().empty());
      EXPECT_EQ(f.pictures()[0].file, "../images/MSG_WAITING.png") << c.modules;
      EXPECT_GE(took, 1500u) << "500 ms waiting, 1 s pause";
    } else {
      EXPECT_EQ(pc::control_dispatch("wifi calls"), "[]") << c.modules;
      EXPECT_EQ(f.seq, seq) << "nothing drawn";
      EXPECT_LT(took, 100u);
    }
  }
}

}  // namespace
