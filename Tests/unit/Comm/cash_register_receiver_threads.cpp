// The serial receiver of the cash register: which settings open which port
// (and which touch no port at all), PC-POS mode pausing it, and a test register
// on a pseudo-terminal sending both streams to the running receiver thread.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CashRegisterReceiver.h"
#include "ConfigAccess.h"
#include "DebugLog.h"
#include "config.h"
#include "config_store_support.h"
#include "pc_internal.h"
#include "port.h"
#include "temp_home.h"

namespace {
struct PortCall {
  bool open;
  int port;
  std::string settings;
};
std::vector<PortCall> g_calls;
}  // namespace

extern "C" int __real_portOpen(int port, const char* settings);
extern "C" int __real_portClose(int port);
extern "C" int __wrap_portOpen(int port, const char* settings) {
  g_calls.push_back({true, port, settings ? settings : ""});
  return __real_portOpen(port, settings);
}
extern "C" int __wrap_portClose(int port) {
  g_calls.push_back({false, port, ""});
  return __real_portClose(port);
}

namespace {

void Put(const char* key, const char* value) { ASSERT_EQ(PutCfgData(key, value, int(strlen(value))), 0); }

class CashRegisterReceiver : public ::testing::Test {
 protected:
  // The debug log is off: it would share port 0 with the register.
  void SetUp() override {
    LogInit("QELPOS", -1);
    ASSERT_EQ(OpenConfigStore(), 0);
    pc::set_time_scale(1000);
  }
  void TearDown() override {
    StopReceiver();
    pc::control_dispatch("serial 0 file");
    pc::set_time_scale(1);
  }
  TempHome home_;
};

// A store holding only what the case sets.
void FreshStore() {
  std::remove("INTERNALCFG.XML");
  ReopenStore();
}

// From a receiver on port 0 with the simple stream, one pass with the case's
// settings: the port calls it made.
TEST_F(CashRegisterReceiver, settings_choose_the_port_and_bad_values_touch_no_port) {
  struct Case {
    const char* pcposType;   // nullptr: absent
    const char* deviceType;  // nullptr: absent
    int openedPort;          // -1: no port call at all
    const char* settings;
  } cases[] = {
      {"1", "2", 6, "9600,8,n,1"}, {"0", "2", 0, "9600,8,n,1"}, {"9", "2", 0, "9600,8,n,1"},
      {nullptr, nullptr, -1, ""},  {"9", "3", -1, ""},          {"9", "9", -1, ""},
      {"7", nullptr, -1, ""},      {nullptr, "3", -1, ""},      {"0", "0", -1, ""},
  };
  for (const Case& c : cases) {
    FreshStore();
    Put("TERMINAL.PCPOSTYPE", "0");
    Put("TERMINAL.ExternalDeviceTYPE", "1");
    ReceiverPass();
    FreshStore();
    if (c.pcposType) Put("TERMINAL.PCPOSTYPE", c.pcposType);
    if (c.deviceType) Put("TERMINAL.ExternalDeviceTYPE", c.deviceType);
    g_calls.clear();
    ReceiverPass();
    std::string what =
        std::string(c.pcposType ? c.pcposType : "absent") + "/" + (c.deviceType ? c.deviceType : "absent");
    if (c.openedPort < 0) {
      EXPECT_TRUE(g_calls.empty()) << what << ": " << g_calls.size() << " port calls";
      continue;
    }
    ASSERT_FALSE(g_calls.empty()) << what;
    EXPECT_TRUE(g_calls.back().open) << what;
    EXPECT_EQ(g_calls.back().port, c.openedPort) << what;
    EXPECT_EQ(g_calls.back().settings, c.settings) << what;
    // The next pass with the same settings reopens nothing.
    g_calls.clear();
    ReceiverPass();
    EXPECT_TRUE(g_calls.empty()) << what;
  }
}

TEST_F(CashRegisterReceiver, pc_pos_mode_pauses_the_receiver_without_closing_the_port) {
  Put("TERMINAL.PCPOSTYPE", "0");
  Put("TERMINAL.ExternalDeviceTYPE", "1");
  ReceiverPass();
  TakeExternalAmount();
  ASSERT_EQ(pc::control_dispatch("serial 0 00 17 06 02 34 32 0D 01 30"), "OK");
  Put("TRANSACTION.PCPOS", "1");
  g_calls.clear();
  ReceiverPass();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(portCheckRecvBuf(0), 1) << "the bytes wait in the port";
  EXPECT_EQ(TakeExternalAmount(), 0);
  Put("TRANSACTION.PCPOS", "0");
  ReceiverPass();
  EXPECT_EQ(TakeExternalAmount(), 42);
}

// A pass takes at most 99 bytes; the rest is parsed on the next pass.
TEST_F(CashRegisterReceiver, a_long_burst_is_drained_over_passes) {
  Put("TERMINAL.PCPOSTYPE", "0");
  Put("TERMINAL.ExternalDeviceTYPE", "1");
  ReceiverPass();
  TakeExternalAmount();
  std::string hex(2 * 120, 'F');  // 120 bytes of noise, then a message
  ASSERT_EQ(pc::control_dispatch("serial 0 " + hex + "00 17 06 01 37 0D 01 30"), "OK");
  ReceiverPass();
  EXPECT_EQ(TakeExternalAmount(), 0);
  ReceiverPass();
  EXPECT_EQ(TakeExternalAmount(), 7);
}

bool WaitAmount(int64_t want, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    int64_t got = TakeExternalAmount();
    if (got != 0) return got == want;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_F(CashRegisterReceiver, a_register_on_a_pty_sends_both_streams_to_the_running_receiver) {
  std::string path = pc::control_dispatch("serial 0 pty");
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  int reg = open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(reg, 0);
  Put("TERMINAL.PCPOSTYPE", "0");
  Put("TERMINAL.ExternalDeviceTYPE", "1");
  TakeExternalAmount();
  StartReceiver();
  StartReceiver();  // a second start does nothing

  const unsigned char simple[] = {0x00, 0x17, 0x06, 0x03, 0x31, 0x32, 0x35, 0x0D, 0x01, 0x30};
  ASSERT_EQ(write(reg, simple, 4), 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));  // split over passes
  ASSERT_EQ(write(reg, simple + 4, sizeof simple - 4), ssize_t(sizeof simple - 4));
  EXPECT_TRUE(WaitAmount(125, 3000));

  Put("TERMINAL.ExternalDeviceTYPE", "2");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the port reopens at 9600
  const unsigned char tlv[] = {0x02, 0, 0, 0, 11, 0x01, 0x72, 0x00, 0x08, 0xB1, 0x06, 0x81, 0x04, '5', '0', '0', '0'};
  ASSERT_EQ(write(reg, tlv, sizeof tlv), ssize_t(sizeof tlv));
  EXPECT_TRUE(WaitAmount(5000, 3000));

  auto t0 = std::chrono::steady_clock::now();
  StopReceiver();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000)) << "stop wakes the thread";
  StopReceiver();
  close(reg);
}

}  // namespace
