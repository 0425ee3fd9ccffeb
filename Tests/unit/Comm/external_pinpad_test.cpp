// The external PIN pad against a test pad on a pseudo-terminal bound to port 0:
// each command as the pad receives it (300 bytes zero padded, the result code at
// its own length), each reply's fields into the transaction record or refused
// whole, Esc and silence while waiting; and the merchant lookups by TID and MID.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DebugLog.h"
#include "ExternalPinpad.h"
#include "TranObj.h"
#include "config.h"
#include "keypad.h"
#include "pc_internal.h"
#include "port.h"
#include "screen_keys.h"
#include "temp_home.h"

// The port calls that reach the platform, as "close N" and "open N SETTINGS".
namespace {
std::vector<std::string> g_portCalls;
}  // namespace
extern "C" int __real_portOpen(int port, const char* settings);
extern "C" int __real_portClose(int port);
extern "C" int __wrap_portOpen(int port, const char* settings) {
  g_portCalls.push_back("open " + std::to_string(port) + " " + (settings ? settings : "null"));
  return __real_portOpen(port, settings);
}
extern "C" int __wrap_portClose(int port) {
  g_portCalls.push_back("close " + std::to_string(port));
  return __real_portClose(port);
}

namespace {

using Clock = std::chrono::steady_clock;

void Put(const char* key, const std::string& v) { ASSERT_EQ(PutCfgData(key, v.data(), int(v.size())), 0); }

// The pad's side of the line: answers the next command with a reply.
class TestPad {
 public:
  TestPad() {
    path_ = pc::control_dispatch("serial 0 pty");
    fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  }
  ~TestPad() {
    Join();
    if (fd_ >= 0) close(fd_);
    pc::control_dispatch("serial 0 file");
  }
  bool ok() const { return fd_ >= 0; }

  // Reads a command of `length` bytes, then (after delayMs) writes the reply;
  // an empty reply sends nothing.
  void Answer(size_t length, const std::string& reply, int delayMs = 0) {
    Join();
    command_.clear();
    thread_ = std::thread([this, length, reply, delayMs] {
      auto t0 = Clock::now();
      while (command_.size() < length && Clock::now() - t0 < std::chrono::seconds(10)) {
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[512];
        ssize_t n = read(fd_, buf, std::min(sizeof buf, length - command_.size()));
        if (n > 0) command_.append(buf, size_t(n));
      }
      if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      if (!reply.empty()) {
        EXPECT_EQ(write(fd_, reply.data(), reply.size()), ssize_t(reply.size()));
      }
    });
  }
  // The command the pad received (after the exchange).
  std::string Command() {
    Join();
    return command_;
  }
  // Bytes that arrived after the command (none expected).
  std::string Extra() {
    Join();
    std::string more;
    char buf[512];
    for (int i = 0; i < 5; ++i) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) more.append(buf, size_t(n));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return more;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string path_;
  int fd_ = -1;
  std::thread thread_;
  std::string command_;
};

// The text of a 300-byte command, checked to be zero padded.
std::string Padded(const std::string& command) {
  EXPECT_EQ(command.size(), 300u);
  size_t end = command.find('\0');
  EXPECT_NE(end, std::string::npos);
  if (end != std::string::npos) {
    EXPECT_EQ(command.find_first_not_of('\0', end), std::string::npos) << "zero padded";
  }
  return command.substr(0, end);
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

const std::string kTrack37 = "6037991234567890=2912101000000000000";  // 36: one more below
const std::string kPinHex = "0123456789ABCDEF";

class ExternalPinpad : public ::testing::Test {
 protected:
  void SetUp() override {
    LogInit("QELPOS", -1);  // the debug log would share port 0 with the pad
    Put("TRANSACTION.PREDIAL", "N");
    std::memset(&g_TranObj, 0, sizeof g_TranObj);
    std::strcpy(g_TranObj.IsoFields.szAmount, "000000150000");
    ASSERT_TRUE(pad_.ok());
  }
  void TearDown() override { std::memset(&g_TranObj, 0, sizeof g_TranObj); }
  ScreenHome screen_{10};
  TestPad pad_;
};

TEST_F(ExternalPinpad, card_and_pin_reply_fills_the_record_and_the_pad_gets_the_command) {
  const std::string track = kTrack37 + "0";
  ASSERT_EQ(track.size(), 37u);
  std::strcpy(g_TranObj.IsoFields.szTrack2, "6037990000000000=2912");
  pad_.Answer(300, track + "*" + kPinHex + "*37");
  EXPECT_EQ(PinpadReadTrackPin(2), 1);
  EXPECT_EQ(Padded(pad_.Command()), "QELTRACKPIN*3*2*000000150000*6037990000000000=2912*21");
  EXPECT_EQ(Hex(g_TranObj.IsoFields.ucPinBlock, 10), "0123456789ABCDEF0000");
  EXPECT_EQ(std::string(g_TranObj.IsoFields.szTrack2), track);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "6037991234567890");
  EXPECT_EQ(TimeoutExpired(&m_timeoutPinpad), 1) << "the busy window is cleared once the reply is used";
}

TEST_F(ExternalPinpad, card_replies_take_the_pan_before_the_separator_or_are_refused_whole) {
  struct Case {
    std::string reply;
    int result;
    const char* pan;  // nullptr: not checked
  } cases[] = {
      {"6037991234567=2912101000*" + kPinHex + "*24", 1, "6037991234567"},
      {"6037991234567890123=29121010*" + kPinHex + "*28", 1, "6037991234567890123"},
      {kTrack37 + "0*0123456789ABCDE*37", 22, nullptr},
      {kTrack37 + "0*0123456789ABCDEF0*37", 22, nullptr},
      {kTrack37 + "0*0123456789ABCDEG*37", 22, nullptr},
      {kTrack37 + "0*" + kPinHex + "*1", 22, nullptr},
      {kTrack37 + "0*" + kPinHex + "*38", 22, nullptr},
      {kTrack37 + "0*" + kPinHex + "*9999", 22, nullptr},
      {"603799123456=2912*" + kPinHex + "*17", 22, nullptr},        // 12 digits
      {"60379912345678901234=29*" + kPinHex + "*23", 22, nullptr},  // 20 digits
      {"6037991234567890=29*" + kPinHex + "*30", 22, nullptr},      // longer than the card data
      {"6037991234567890=29*" + kPinHex + "*x9", 22, nullptr},
      {"6037991234567890=29*" + kPinHex, 22, nullptr},
  };
  for (const Case& c : cases) {
    std::memset(g_TranObj.IsoFields.szPan, 0, sizeof g_TranObj.IsoFields.szPan);
    pad_.Answer(300, c.reply);
    EXPECT_EQ(PinpadReadTrackPin(0), c.result) << c.reply;
    pad_.Command();
    if (c.pan) {
      EXPECT_STREQ(g_TranObj.IsoFields.szPan, c.pan) << c.reply;
    }
  }

  // Card only and PIN only take their own fields.
  std::memset(g_TranObj.IsoFields.ucPinBlock, 0, 10);
  pad_.Answer(300, "6037991234567890=2912101*-*24");
  EXPECT_EQ(PinpadReadTrack(1), 1);
  EXPECT_EQ(Padded(pad_.Command()).rfind("TRACK*3*1*000000150000*", 0), 0u);
  EXPECT_STREQ(g_TranObj.IsoFields.szTrack2, "6037991234567890=2912101");
  pad_.Answer(300, "-*FEDCBA9876543210*0");
  EXPECT_EQ(PinpadReadPin(1), 1);
  EXPECT_EQ(Padded(pad_.Command()).rfind("PINPAD*3*1*", 0), 0u);
  EXPECT_EQ(Hex(g_TranObj.IsoFields.ucPinBlock, 8), "FEDCBA9876543210");
  pad_.Answer(300, "-*FEDCBA987654321*0");
  EXPECT_EQ(PinpadReadPin(1), 22);
}

TEST_F(ExternalPinpad, esc_while_waiting_and_a_silent_pad) {
  // Esc: 32 for the card commands, 22 for the logon.
  pad_.Answer(300, "");
  std::thread esc([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pc::control_dispatch("key esc");
  });
  EXPECT_EQ(PinpadReadTrackPin(0), 32);
  esc.join();
  pad_.Answer(300, "");
  std::thread esc2([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pc::control_dispatch("key esc");
  });
  EXPECT_EQ(PinpadLogon(), 22);
  esc2.join();

  // A silent pad: the logon gives up after 5 s of platform time (0.5 s here).
  pad_.Answer(300, "");
  auto t0 = Clock::now();
  EXPECT_EQ(PinpadLogon(), -4);
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  EXPECT_GT(s, 0.4);
  EXPECT_LT(s, 3.0);
  EXPECT_EQ(Padded(pad_.Command()), "QELLOGON*1");
  pad_.Answer(300, "anything");
  EXPECT_EQ(PinpadLogon(), 1);
}

TEST_F(ExternalPinpad, echo_result_code_and_balance) {
  pad_.Answer(300, std::string(kPinpadEchoAck) + "*1");
  EXPECT_EQ(PinpadEcho(), 100);
  EXPECT_EQ(Padded(pad_.Command()), "ECHOKESTU");
  pad_.Answer(300, "NOPE");
  EXPECT_EQ(PinpadEcho(), 99);

  // The result code has no terminator: what follows it in the record must not
  // reach the pad. The command goes at its own length.
  std::memset(&g_TranObj, 'Z', sizeof g_TranObj);
  std::memcpy(g_TranObj.szResultCode, "00", 2);
  std::strcpy(g_TranObj.szHostDateTime, "250107090503");
  pad_.Answer(23, "");
  EXPECT_EQ(PinpadSendResCode(), 1);
  EXPECT_EQ(pad_.Command(), "RESCODE*00*250107090503");
  EXPECT_EQ(pad_.Extra(), "");

  std::memset(&g_TranObj, 0, sizeof g_TranObj);
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000990000");
  pad_.Answer(300, "");
  EXPECT_EQ(PinpadSendBalance(), 1);
  EXPECT_EQ(Padded(pad_.Command()), "BALANCE*000000990000");
}

// Each command prepares port 0 before it sends: reopened, or only opened, always
// with 115200,8,n,1.
TEST_F(ExternalPinpad, each_command_prepares_port_0_before_sending) {
  const std::string kOpen = "open 0 115200,8,n,1";
  const std::string reply = kTrack37 + "0*" + kPinHex + "*37";
  struct Case {
    const char* what;
    int (*command)();
    size_t length;
    bool reopens;
  } cases[] = {
      {"card and PIN", [] { return PinpadReadTrackPin(0); }, 300, true},
      {"card", [] { return PinpadReadTrack(0); }, 300, false},
      {"PIN", [] { return PinpadReadPin(0); }, 300, true},
      {"echo", [] { return PinpadEcho(); }, 300, false},
      {"logon", [] { return PinpadLogon(); }, 300, true},
      {"result code", [] { return PinpadSendResCode(); }, 11, true},
      {"balance", [] { return PinpadSendBalance(); }, 300, true},
  };
  std::memcpy(g_TranObj.szResultCode, "00", 2);
  for (const Case& c : cases) {
    pad_.Answer(c.length, reply);
    g_portCalls.clear();
    c.command();
    pad_.Command();
    std::vector<std::string> want;
    if (c.reopens) want.push_back("close 0");
    want.push_back(kOpen);
    EXPECT_EQ(g_portCalls, want) << c.what;
    unsigned char b;
    while (portRecv(0, &b, 0) == 0) {
    }
  }
}

TEST_F(ExternalPinpad, merchants_by_tid_and_mid_skip_empty_slots) {
  Put("ACQS._1.HOST.TID", "11111111");
  Put("ACQS._1.HOST.MID", "100000000000001");
  Put("MUlTIMERCHANT._2.TID", "");
  Put("MUlTIMERCHANT._2.MID", "");
  Put("MUlTIMERCHANT._3.TID", "33333333");
  Put("MUlTIMERCHANT._3.MID", "300000000000003");
  struct Case {
    const char* tid;
    int result, index, extPad;
  } cases[] = {
      {"33333333", 1, 3, 1}, {"11111111", 1, 1, 0}, {"3333333399", 1, 3, 1}, {"", 0, 0, 0}, {"99999999", 0, 0, 0},
  };
  for (const Case& c : cases) {
    g_TranObj.nMultiMerchantIndexCopy = 0;
    g_TranObj.bExtPinPad = 0;
    EXPECT_EQ(SelectMerchantByTid(c.tid), c.result) << c.tid;
    EXPECT_EQ(g_TranObj.nMultiMerchantIndexCopy, c.index) << c.tid;
    EXPECT_EQ(g_TranObj.bExtPinPad, c.extPad) << c.tid;
  }
  EXPECT_EQ(IsKnownMerchantMid("300000000000003"), 1);
  EXPECT_EQ(IsKnownMerchantMid("100000000000001XYZ"), 1);
  EXPECT_EQ(IsKnownMerchantMid("100000000000002"), 0);
  EXPECT_EQ(IsKnownMerchantMid(""), 0) << "an empty MID matches no empty slot";
}

}  // namespace
