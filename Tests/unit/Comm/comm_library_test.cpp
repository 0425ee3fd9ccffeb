// The older communication library on the PC platform's stand-ins: the serial
// frame both ways on a real port (bytes fed through the control channel, sends
// read back from home/serial), configurations refused and accepted, error texts,
// the modem over a loopback peer, and TCP over PPP on a loopback host.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "IdleLoop.h"
#include "SerialFrame.h"
#include "VisualText.h"
#include "WirelessLink.h"
#include "frame_items.h"
#include "loopback.h"
#include "modem.h"
#include "pc_internal.h"
#include "port.h"
#include "temp_home.h"

namespace {

// Bytes are read as unsigned char, so 0xEE gives the indexes 14 and 14. As a signed char it would
// give a negative index.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// Built byte by byte so that zeros survive: a frame such as 02 00 03 made from a plain C string
// would end after its first byte.
std::string Bytes(const std::vector<int>& v) {
  std::string s;
  for (int b : v) s += char(b);
  return s;
}

std::string Cmd(const std::string& line) { return pc::control_dispatch(line); }

// The frame is searched for the form ToVisualText gives, so the cases can hold the texts as they
// are normally written.
bool Shown(const Frame& f, const char* text) { return f.find_text(ToVisualText(text)) != nullptr; }

// The raw receive test also writes this number out in its "serial 3" command, so the two have to
// change together.
constexpr int kPort = 3;

class CommLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
  void SetUp() override {
    // Long limits pass in a fraction of their nominal time, which lets tests run a dial or a
    // receive right up to its timeout.
    pc::set_time_scale(50);
    CommLibraryReset();
    memset(&stPosParam, 0, sizeof stPosParam);
    // The LAN test depends on this choice: it fills entry 0 of the host tables and expects that
    // host to be dialled.
    stPosParam.ucFirstHost = 1;
    CommConfigDefaults();
    memset(&gstPosCapability, 0, sizeof gstPosCapability);
    // Set anew for each test because one of them takes the modem flag away. Only wireless kind 8
    // is present, which is what makes type 16 fail once detection is asked for.
    gstPosCapability.ucFlags = COMM_CAP_MODEM | COMM_CAP_LAN | COMM_CAP_WIFI | COMM_CAP_MODEM_PPP | COMM_CAP_WIRELESS_8;
    PosCom.nLinkState = 0;
    for (const char* family : {"modem", "ppp", "wnet"}) Cmd(std::string(family) + " reset");
    portClose(kPort);
  }
  void TearDown() override {
    portClose(kPort);
    pc::set_time_scale(1);
  }

  // The structure is cleared first, so whatever a test does not set is zero. Framing 1 gives the
  // STX frame, 0 raw bytes.
  static CommCfg Serial(int framing, const char* settings = "9600,8,n,1") {
    CommCfg c;
    memset(&c, 0, sizeof c);
    c.ucType = COMM_TYPE_SERIAL;
    c.ucSerialPort = kPort;
    c.ucSerialFraming = uint8_t(framing);
    snprintf(c.szSerialSettings, sizeof c.szSerialSettings, "%s", settings);
    return c;
  }
  // Mode 0 expects a two-byte BCD length before each reply, mode 1 takes a plain byte stream.
  static CommCfg Modem(int mode, uint32_t limitMs = 20000) {
    CommCfg c;
    memset(&c, 0, sizeof c);
    c.ucType = COMM_TYPE_MODEM;
    c.ucModemMode = uint8_t(mode);
    c.nConnectLimitMs = limitMs;
    snprintf(c.szPhone, sizeof c.szPhone, "%s", "02188776655");
    return c;
  }
  // The password is a text found nowhere else in the configuration, so a search of the call record
  // for it shows whether it was written there.
  static CommCfg Ppp(const char* ip, uint16_t port, uint32_t limitMs = 20000) {
    CommCfg c;
    memset(&c, 0, sizeof c);
    c.ucType = COMM_TYPE_MODEM_PPP;
    c.nConnectLimitMs = limitMs;
    snprintf(c.szHostIp, sizeof c.szHostIp, "%s", ip);
    snprintf(c.szHostPort, sizeof c.szHostPort, "%u", port);
    snprintf(c.szApn, sizeof c.szApn, "%s", "*99#");
    snprintf(c.szPassword, sizeof c.szPassword, "%s", "ppp-secret");
    return c;
  }
  // Returns everything sent on the port so far, not just the last message, so expectations after a
  // second send have to skip the first.
  std::string Sent() const { return ReadFileBytes(home_.path("serial/port" + std::to_string(kPort))); }

  // A new fixture object is made for each test, so each also starts with its own home and no bytes
  // from earlier sends.
  TempHome home_{false};
};

TEST_F(CommLibraryTest, serial_frame_is_stx_bcd_length_data_etx_lrc_and_over_1024_bytes_sends_nothing) {
  CommCfg cfg = Serial(1);
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommDial(1), 0);
  EXPECT_EQ(CommSend(reinterpret_cast<const uint8_t*>("ABC"), 3, 0), 0);
  // STX, length 00 03, the data, ETX and the LRC. The LRC is the XOR of everything after STX up to
  // and including ETX: 00^03^41^42^43^03 = 40.
  EXPECT_EQ(Hex(Sent()), "0200034142430340");

  std::vector<uint8_t> big(1025, 0x55);
  EXPECT_EQ(SerialSendFramed(big.data(), 1025), -6);
  EXPECT_EQ(Hex(Sent()), "0200034142430340") << "nothing more sent";
  // 987 bytes: the length goes as the BCD digits 09 87.
  std::vector<uint8_t> mid(987, 0x01);
  EXPECT_EQ(SerialSendFramed(mid.data(), 987), 0);
  // The first frame took 1 + 2 + 3 + 1 + 1 = 8 bytes, so the second begins at offset 8 with its
  // STX and length.
  EXPECT_EQ(Hex(Sent().substr(8, 3)), "020987");
}

TEST_F(CommLibraryTest, serial_frame_receive_takes_good_frames_and_refuses_bad_ones_within_capacity) {
  CommCfg cfg = Serial(1);
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommDial(1), 0);
  // A null line is not checked, and a length of -1 means that no message is expected. The case
  // over 1024 has room for 4096 bytes, so only the limit of the frame can refuse it, while 00 20
  // is a permitted length that 8 bytes cannot hold.
  struct Case {
    const char* name;
    std::string fed;
    int capacity;
    int result;
    const char* line3;
    const char* line5;
    int length;
  } cases[] = {
      {"good, after noise", Bytes({0x55, 0x02, 0x00, 0x03, 0x41, 0x42, 0x43, 0x03, 0x40}), 16, 0, nullptr, nullptr, 3},
      {"wrong LRC", Bytes({0x02, 0x00, 0x03, 0x41, 0x42, 0x43, 0x03, 0x41}), 16, 22, "خطای ارتباطی", "خطای سی آر سی",
       -1},
      {"no ETX", Bytes({0x02, 0x00, 0x03, 0x41, 0x42, 0x43, 0x04, 0x40}), 16, 22, "خطای ارتباطی", nullptr, -1},
      {"length 99 99 is not BCD", Bytes({0x02, 0x99, 0x99}) + std::string(64, 'x'), 16, 22, "خطای ارتباطی", nullptr,
       -1},
      {"length 0A 00 is not BCD", Bytes({0x02, 0x0A, 0x00}) + std::string(64, 'x'), 16, 22, "خطای ارتباطی", nullptr,
       -1},
      {"length over 1024", Bytes({0x02, 0x10, 0x25}) + std::string(64, 'x'), 4096, 22, "خطای ارتباطی", nullptr, -1},
      {"length over capacity", Bytes({0x02, 0x00, 0x20}) + std::string(40, 'x'), 8, 22, "خطای ارتباطی", nullptr, -1},
      {"frame cut short: no reply in time", Bytes({0x02, 0x00, 0x05, 0x41}), 16, 22, "عدم دریافت پاسخ",
       "در زمان مورد نظر", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes are put in the port before the receive starts, so the case cut short ends by its
    // timeout and not by a race with the feed.
    ASSERT_EQ(Cmd("serial " + std::to_string(kPort) + " " + Hex(c.fed)), "OK");
    // Eight bytes of 0xEE follow the capacity. A receive that trusted the length in the frame
    // would overwrite them.
    std::vector<uint8_t> buffer(size_t(c.capacity) + 8, 0xEE);
    int got = -1;
    EXPECT_EQ(CommRecv(buffer.data(), c.capacity, 1, &got), c.result);
    for (size_t n = size_t(c.capacity); n < buffer.size(); n++) ASSERT_EQ(buffer[n], 0xEE) << "written past capacity";
    if (c.length >= 0) {
      EXPECT_EQ(got, c.length);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 3), "ABC");
    }
    Frame f = CurrentFrame();
    if (c.line3) {
      EXPECT_TRUE(Shown(f, c.line3)) << c.line3;
    }
    if (c.line5) {
      EXPECT_TRUE(Shown(f, c.line5)) << c.line5;
    }
    // What a refused frame leaves behind is not taken for the next one.
    unsigned char b;
    // portRecv gives 0 for each byte it hands over, so the loop ends once the port is empty.
    while (portRecv(kPort, &b, 0) == 0) {
    }
  }
}

TEST_F(CommLibraryTest, raw_serial_receive_reads_the_port_until_a_pause_and_closes_it) {
  CommCfg cfg = Serial(0);
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommDial(1), 0);
  ASSERT_EQ(CommSend(reinterpret_cast<const uint8_t*>("PING"), 4, 0), 0);
  EXPECT_EQ(Sent(), "PING");
  ASSERT_EQ(Cmd("serial 3 504F4E47"), "OK");
  // One byte less than the four that are fed: the first receive takes PON, and the G is what the
  // second one finds.
  uint8_t buffer[3];
  int got = 0;
  EXPECT_EQ(CommRecv(buffer, 3, 1, &got), 0);
  EXPECT_EQ(got, 3) << "the capacity ends the message";
  EXPECT_EQ(portCheckRecvBuf(kPort), 3) << "the port is closed after the receive";
  // A raw send on a port that is not open is shown and gives 22.
  EXPECT_EQ(CommSend(reinterpret_cast<const uint8_t*>("X"), 1, 0), 22);
  // A receive closes the port when it ends, so each further receive needs a dial to open it again.
  ASSERT_EQ(CommDial(1), 0);
  EXPECT_EQ(CommRecv(buffer, 3, 1, &got), 0);
  EXPECT_EQ(got, 1) << "the byte the first receive left stays in the port";
  ASSERT_EQ(CommDial(1), 0);
  EXPECT_EQ(CommRecv(buffer, 3, 1, &got), -4) << "nothing arrived";
}

TEST_F(CommLibraryTest, configurations_are_checked_by_type) {
  struct Case {
    const char* name;
    CommCfg cfg;
    int detect;
    int result;
  };
  // The length of the settings text is what is tested: 9 characters are refused, 10 accepted and
  // 21 refused.
  CommCfg nine = Serial(0, "9600,8,n1");
  CommCfg ten = Serial(0, "9600,8,n,1");
  CommCfg twentyOne = Serial(0, "115200,8,n,1,xxxxxxxx");
  CommCfg seven = Serial(0);
  seven.ucType = 7;
  CommCfg modemNoNumber = Modem(0);
  modemNoNumber.szPhone[0] = 0;
  CommCfg modemMode2 = Modem(2);
  // This configuration is used twice. With detect 0 only its fields are looked at and it passes;
  // with detect 1 the type is also compared with the wireless module of the terminal, and it
  // fails.
  CommCfg wireless16;
  memset(&wireless16, 0, sizeof wireless16);
  wireless16.ucType = COMM_TYPE_WIRELESS_16;
  strcpy(wireless16.szApn, "mcinet");
  strcpy(wireless16.szHostIp, "10.0.0.1");
  CommCfg wifi;
  memset(&wifi, 0, sizeof wifi);
  wifi.ucType = COMM_TYPE_WIFI;
  strcpy(wifi.szWifiIp, "10.0.0.1");
  Case cases[] = {
      {"9-character settings", nine, 0, -1},
      {"10-character settings", ten, 0, 0},
      {"21-character settings", twentyOne, 0, -1},
      {"type 7", seven, 0, -2},
      {"modem without a number", modemNoNumber, 0, -1},
      {"modem mode 2", modemMode2, 0, -1},
      {"modem", Modem(1), 0, 0},
      {"type 16 accepted without detection", wireless16, 0, 0},
      {"type 16 on a module of kind 8", wireless16, 1, -1},
      {"Wi-Fi without a port", wifi, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommSetConfig(&c.cfg, c.detect), c.result);
  }
  EXPECT_EQ(CommSetConfig(nullptr, 0), -1);
  // The complement is computed as an int, so it is cast back to the width of the flags before the
  // modem bit is cleared.
  gstPosCapability.ucFlags &= uint8_t(~COMM_CAP_MODEM);
  CommCfg modem = Modem(0);
  EXPECT_EQ(CommSetConfig(&modem, 0), -1) << "no modem in the terminal";
  // A refused configuration leaves the working one as it was.
  ASSERT_EQ(CommSetConfig(&ten, 0), 0);
  EXPECT_EQ(CommSetConfig(&nine, 0), -1);
  EXPECT_EQ(CommWorkingType(), COMM_TYPE_SERIAL);
}

TEST_F(CommLibraryTest, error_texts_and_which_codes_are_failures) {
  // The low four hex digits are the detail and those above them the family. 0x200123 is family
  // 0x200000 with detail 0123, which has no text of its own and is shown as digits. A negative
  // code without a text shows its last five digits: -99 is 0xFFFFFF9D, hence FFF9D.
  struct Text {
    int code;
    const char* text;
  } texts[] = {
      {0x200C02, "NO DIAL TONE"}, {0x200123, "MODEM ERR:0123"}, {0x2000000, "ModemPPP ERR:0000"},
      {0x100002, "INVALID PORT"}, {0x2003E8, "TIMEOUT"},        {0x200004, "LINE BREAK "},
      {0x800401, "NO SIM CARD"},  {0x400063, "TCPIP ERR:0063"}, {0x1000005, "ERR CODE:0005"},
      {-1, "INVALID PARAM"},      {-6, "DATA TOO BIG"},         {-8, "MODEM INIT ERROR"},
      {-10, "ATTACHED ERROR"},    {-99, "ERR CODE:FFF9D"},      {0x000007, "COMM ERR:0007"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.code);
    char out[COMM_ERR_TEXT_SIZE];
    // The filling makes every untouched byte visible. The text starts at out + 17, and the 17
    // bytes before it belong to the caller.
    memset(out, 'Z', sizeof out);
    CommErrToText(t.code, out);
    EXPECT_STREQ(out + 17, t.text);
    EXPECT_EQ(std::string(out, 17), std::string(17, 'Z')) << "nothing before out + 17";
  }
  CommErrToText(0x200C02, nullptr);  // nothing written, no crash

  // The same kind of code is judged by the link type: a family with detail 0 is no failure for
  // serial and PPP, wireless accepts 0x800406 but not 0x800405, and with no type set even 0 is a
  // failure.
  struct Check {
    int type;
    int code;
    int result;
  } checks[] = {
      {COMM_TYPE_SERIAL, 0x100000, 0},
      {COMM_TYPE_SERIAL, 0x100002, 22},
      {COMM_TYPE_MODEM, 0x200C02, 22},
      {COMM_TYPE_WIRELESS_8, 0x800401, 22},
      {COMM_TYPE_WIRELESS_8, 0x800405, 22},
      {COMM_TYPE_WIRELESS_8, 0x800406, 0},
      {COMM_TYPE_MODEM_PPP, 0x2000000, 0},
      {COMM_TYPE_MODEM_PPP, 0x2000005, 22},
      {COMM_TYPE_LAN, -2, 22},
      {COMM_TYPE_NONE, 0, 22},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.code);
    // CommCheckError gets only the code and takes the type from the current configuration, so the
    // type is written there directly.
    gstCurCommCfg.ucType = uint8_t(c.type);
    EXPECT_EQ(CommCheckError(c.code), c.result);
  }
}

// A peer on loopback that the modem stand-in dials: answers what the test gives.
class ModemPeer {
 public:
  // The listener member is built before this body runs, so its port is already known. The peer has
  // to exist before the dial, which connects to the address given here.
  ModemPeer() { EXPECT_EQ(Cmd("modem peer 127.0.0.1:" + std::to_string(listener_.port())), "OK"); }
  // Call it once: a single descriptor is kept, and that is the one the destructor closes.
  int Accept() { return fd_ = listener_.Accept(); }
  ~ModemPeer() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  LoopbackListener listener_;
  int fd_ = -1;
};

TEST_F(CommLibraryTest, modem_dials_the_number_and_receives_bcd_framed_and_stream_messages_within_capacity) {
  ModemPeer peer;
  CommCfg cfg = Modem(0);
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommModemOpen(), 0);
  ASSERT_EQ(CommDial(1), 0);
  // The dial returns before the peer accepts. The connection waits in the listener's queue, so one
  // thread can play both sides.
  ASSERT_GE(peer.Accept(), 0);
  EXPECT_NE(Cmd("modem calls").find("\"number\":\"02188776655\""), std::string::npos);
  ASSERT_EQ(CommSend(reinterpret_cast<const uint8_t*>("REQ"), 3, 1000), 0);
  char req[3];
  ASSERT_TRUE(ReadExactFd(peer.fd(), req, 3));

  // The length counts the two BCD bytes as well, since they stay in the buffer: 2 + 5 = 7. In the
  // last case 00 40 announces 40 bytes for a buffer of 16.
  struct Case {
    const char* name;
    std::string reply;
    int capacity;
    int result;
    int length;
  } cases[] = {
      {"00 05 and 5 bytes", Bytes({0x00, 0x05}) + "HELLO", 32, 0, 7},
      {"length not BCD", Bytes({0x0A, 0x00}) + "HELLO", 32, 0x200004, -1},
      {"longer than the buffer", Bytes({0x00, 0x40}) + std::string(64, 'x'), 16, 0x200004, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteAllFd(peer.fd(), c.reply.data(), c.reply.size()));
    std::vector<uint8_t> buffer(size_t(c.capacity) + 8, 0xEE);
    int got = -1;
    EXPECT_EQ(CommRecv(buffer.data(), c.capacity, 1, &got), c.result);
    for (size_t n = size_t(c.capacity); n < buffer.size(); n++) ASSERT_EQ(buffer[n], 0xEE) << "written past capacity";
    if (c.length >= 0) {
      EXPECT_EQ(got, c.length);
    }
    // Drain what a refused reply left.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint8_t drop[256];
    // Without this the rest of a refused reply would be read as the length bytes of the next case.
    // The loop ends when 20 ms bring nothing.
    while (modem_read_timeout(CommGetHandle(), drop, sizeof drop, 20) > 0) {
    }
  }

  // A byte stream ends at an empty read, or when the buffer is full.
  cfg.ucModemMode = 1;
  // The mode changes on the open line, with no new dial.
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_TRUE(WriteAllFd(peer.fd(), "0123456789", 10));
  // All ten bytes should have arrived before the first read, because an empty read ends a stream
  // message.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The first receive may use four bytes and the rest are guards. The second gets all eight and
  // needs six of them for 456789.
  uint8_t small[4 + 4];
  memset(small, 0xEE, sizeof small);
  int got = 0;
  EXPECT_EQ(CommRecv(small, 4, 1, &got), 0);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(small[4], 0xEE);
  EXPECT_EQ(CommRecv(small, 8, 1, &got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small), size_t(got)), "456789");
}

TEST_F(CommLibraryTest, modem_dial_ends_at_the_limit_and_after_four_attempts_and_a_stuck_modem_returns) {
  CommCfg cfg = Modem(0, 300);
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommModemOpen(), 0);
  // Dialling forever: the connect limit.
  Cmd("modem hold status 2");
  EXPECT_EQ(CommDial(1), 0x2003E8);
  Cmd("modem hold status -");

  // Dials that never connect, no error from the modem: line break after four.
  cfg.nConnectLimitMs = 600000;
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommModemOpen(), 0);
  Cmd("modem hold status 4");
  Cmd("modem hold dial 0");
  EXPECT_EQ(CommDial(1), 0x200C03);
  std::string calls = Cmd("modem calls");
  size_t dials = 0;
  // Each search starts one character past the last match, so every dial in the record is counted
  // once.
  for (size_t at = calls.find("\"call\":\"dial\""); at != std::string::npos;
       at = calls.find("\"call\":\"dial\"", at + 1))
    dials++;
  EXPECT_EQ(dials, 4u);
  // Lifts the held status and dial results, which would otherwise still govern the modem opened
  // next.
  Cmd("modem reset");

  // A modem that takes no byte: the send gives up, and so does a hang-up while it is busy.
  ASSERT_EQ(CommModemOpen(), 0);
  Cmd("modem hold write 0");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CommSend(reinterpret_cast<const uint8_t*>("DATA"), 4, 100), 0x2003E8);
  // The hang-up has to report success and forget the handle even though the modem never stops
  // being busy.
  Cmd("modem hold status 0x80000000");
  EXPECT_EQ(CommModemHangup(1), 0);
  EXPECT_EQ(CommGetHandle(), -1);
  // This is measured on the real clock and bounds the send and the hang-up together. A wait
  // without an end would hang the test instead of failing here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A host on loopback for TCP over PPP: answers each request with reply.
TEST_F(CommLibraryTest, ppp_link_connects_to_the_normalised_address_and_reads_a_decimal_length_message) {
  LoopbackListener host;
  // The address is given with padded zeros, and the call record must show it without them.
  CommCfg cfg = Ppp("127.000.000.001", host.port());
  gstPosCapability.ucFlags |= COMM_CAP_MODEM_PPP;
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  Cmd("ppp result check -1032,-5");  // being set up, then down: a login
  ASSERT_EQ(CommDial(1), 0);
  int fd = host.Accept();
  ASSERT_GE(fd, 0);
  std::string calls = Cmd("ppp calls");
  EXPECT_NE(calls.find("\"ip\":\"127.0.0.1\""), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"call\":\"login\""), std::string::npos);
  EXPECT_EQ(calls.find("ppp-secret"), std::string::npos) << "no password in the record";
  EXPECT_NE(CommGetHandle(), -1);

  ASSERT_EQ(CommSend(reinterpret_cast<const uint8_t*>("0003abc"), 7, 0), 0);
  char req[7];
  ASSERT_TRUE(ReadExactFd(fd, req, 7));
  // Four decimal digits announce 5 bytes, so the message is 4 + 5 = 9 bytes. The word after it
  // stays unread although the buffer has room for it.
  ASSERT_TRUE(WriteAllFd(fd, "0005HELLOextra", 14));
  uint8_t buffer[100];
  int got = 0;
  EXPECT_EQ(CommRecv(buffer, 100, 1, &got), 0);
  EXPECT_EQ(got, 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 9), "0005HELLO");
  close(fd);
}

TEST_F(CommLibraryTest, ppp_failures_carry_a_detail_and_a_length_beyond_the_buffer_is_refused) {
  LoopbackListener host;
  CommCfg cfg = Ppp("127.0.0.1", host.port());
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommDial(1), 0);
  int fd = host.Accept();
  ASSERT_GE(fd, 0);
  // A send the network refuses, with and without a code: never a bare family.
  for (const char* result : {"0", "-32"}) {
    SCOPED_TRACE(result);
    Cmd(std::string("ppp result send ") + result);
    int rc = CommSend(reinterpret_cast<const uint8_t*>("x"), 1, 0);
    EXPECT_EQ(rc & COMM_FAMILY_MASK, COMM_ERR_PPP);
    // CommCheckError takes the bare PPP family for success, so a failed send has to carry some
    // detail.
    EXPECT_NE(rc & COMM_DETAIL_MASK, 0) << "a failure that reads as success";
    EXPECT_EQ(CommGetHandle(), -1);
    // The failed send dropped the link, so it is dialled again. The new connection waits in the
    // listener's queue while the old descriptor is closed.
    ASSERT_EQ(CommDial(1), 0);
    close(fd);
    fd = host.Accept();
    ASSERT_GE(fd, 0);
  }
  ASSERT_TRUE(WriteAllFd(fd, "9999xxxx", 8));
  uint8_t buffer[16 + 4];
  memset(buffer, 0xEE, sizeof buffer);
  int got = 0;
  // The digits announce 9999 bytes for a buffer of 16. The receive is refused, and the guard byte
  // behind the buffer must be untouched.
  EXPECT_EQ(CommRecv(buffer, 16, 1, &got), -5);
  EXPECT_EQ(buffer[16], 0xEE);
  close(fd);

  // Three refused connects end the dial.
  RefusingPort refusing;
  cfg = Ppp("127.0.0.1", refusing.port());
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  EXPECT_EQ(CommDial(1), 0x20003E8);
}

TEST_F(CommLibraryTest, dotted_addresses_lose_their_leading_zeros) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"010.000.001.020", "10.0.1.20"}, {"192.168.1.1", "192.168.1.1"}, {"000.00.0.100", "0.0.0.100"}};
  for (const Case& c : cases) {
    char out[21];
    NormaliseDottedIp(c.in, out, sizeof out);
    EXPECT_STREQ(out, c.out);
    in_addr a;
    EXPECT_EQ(inet_pton(AF_INET, out, &a), 1) << "the C library takes it";
  }
  in_addr a;
  EXPECT_EQ(inet_pton(AF_INET, "010.000.001.020", &a), 0) << "and would not take the form with zeros";
}

TEST_F(CommLibraryTest, init_module_and_pre_dial_prepare_the_link_of_the_type) {
  // Modem: no modem open yet, so it is opened; the dial parameters are set when
  // they differ; the quiet pre-dial sets them and dials at the first ready status.
  CommCfg modem = Modem(0);
  // A value unlike the one the modem holds, so that setting the parameters shows up in the call
  // record.
  modem.aucDialParms[0] = 7;
  EXPECT_EQ(CommInitModule(&modem), 0);
  std::string calls = Cmd("modem calls");
  EXPECT_NE(calls.find("\"device\":\"/dev/ttyS1\""), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"call\":\"setparms\""), std::string::npos) << calls;
  // Cleared so that the dial found below can only come from the pre-dial.
  Cmd("modem calls clear");
  Cmd("modem result dial 0");  // dialling starts; the line is not up yet
  // The pre-dial shows nothing by itself; this notice makes it put the starting text on the
  // screen.
  CommSetDialNotice(1);
  EXPECT_EQ(CommDial(0), 0);
  EXPECT_TRUE(Shown(CurrentFrame(), "شروع شماره گیری"));
  EXPECT_NE(Cmd("modem calls").find("\"call\":\"dial\""), std::string::npos);
  // A modem that cannot be opened: -8.
  CommLibraryReset();
  Cmd("modem hold open -1");
  EXPECT_EQ(CommInitModule(&modem), -8);
  Cmd("modem hold open -");

  // Wireless: the module is chosen when the terminal has Wi-Fi too, and started.
  CommCfg wireless;
  memset(&wireless, 0, sizeof wireless);
  wireless.ucType = COMM_TYPE_WIRELESS_8;
  strcpy(wireless.szApn, "mcinet");
  strcpy(wireless.szHostIp, "10.0.0.1");
  strcpy(wireless.szPassword, "ppp-secret");
  EXPECT_EQ(CommInitModule(&wireless), 0);
  calls = Cmd("wnet calls");
  EXPECT_NE(calls.find("\"call\":\"select\",\"module\":0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"apn\":\"mcinet\""), std::string::npos) << calls;
  EXPECT_EQ(calls.find("ppp-secret"), std::string::npos);

  // Wi-Fi: selected beside the wireless module; the result says whether there is Wi-Fi.
  CommCfg wifi;
  memset(&wifi, 0, sizeof wifi);
  wifi.ucType = COMM_TYPE_WIFI;
  strcpy(wifi.szWifiIp, "10.0.0.1");
  strcpy(wifi.szWifiPort, "8000");
  EXPECT_EQ(CommInitModule(&wifi), 0);
  EXPECT_NE(Cmd("wnet calls").find("\"call\":\"select\",\"module\":1"), std::string::npos);
  EXPECT_EQ(CommLastInitResult(), 0);

  // PPP pre-dial: a login when the link is down; the result is the bare family.
  LoopbackListener host;
  CommCfg ppp = Ppp("127.0.0.1", host.port());
  ASSERT_EQ(CommSetConfig(&ppp, 0), 0);
  // For PPP the bare family is not a failure: its detail is 0, which CommCheckError accepts.
  EXPECT_EQ(CommDial(0), COMM_ERR_PPP);
  EXPECT_NE(Cmd("ppp calls").find("\"call\":\"login\""), std::string::npos);
}

TEST_F(CommLibraryTest, ppp_dial_shows_the_seconds_and_ends_at_the_connect_limit_and_close_forgets_the_link) {
  CommCfg cfg = Ppp("127.0.0.1", 9, 500);
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  // The link stays in the state of being set up, so the dial never gets as far as connecting and
  // only the 500 ms limit can end it.
  Cmd("ppp hold check -1032");
  EXPECT_EQ(CommDial(1), 0x20003E8);
  // The elapsed seconds at column 155 of row 9 (below the drawing area, where the
  // layout puts them).
  bool seconds = false;
  for (const FrameItem& t : CurrentFrame().texts()) seconds |= t.at_x == 155 && t.at_y == 9 && t.text[0] == '(';
  EXPECT_TRUE(seconds);
  Cmd("ppp hold check -");
  // Any value other than -1 will do: it shows that the close really writes the field. It is set
  // again below because the first close has already cleared it.
  InitCommTid = 5;
  EXPECT_EQ(CommClose(COMM_TYPE_MODEM_PPP), 0);
  EXPECT_EQ(InitCommTid, -1);
  InitCommTid = 5;
  EXPECT_EQ(CommClose(77), -2);
  EXPECT_EQ(InitCommTid, -1) << "for any type";
  EXPECT_NE(Cmd("ppp calls").find("\"call\":\"logout\""), std::string::npos);
}

TEST_F(CommLibraryTest, lan_link_connects_to_the_first_host_and_closes_its_socket_after_the_reply) {
  LoopbackListener host;
  strcpy(stPosParam.szHostIp[0], "127.0.0.1");
  snprintf(stPosParam.szHostPort[0], sizeof stPosParam.szHostPort[0], "%u", host.port());
  // The dial takes its host from the terminal parameters. The configuration below names port 1
  // instead of the listener's, so a successful accept shows which of the two was used.
  PosCommCfg(0)->ucType = COMM_TYPE_LAN;
  PosCommCfg(0)->nConnectLimitMs = 5000;
  CommCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.ucType = COMM_TYPE_LAN;
  strcpy(cfg.szLanIp, "127.0.0.1");
  strcpy(cfg.szLanPort, "1");
  ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
  ASSERT_EQ(CommDial(1), 0);
  int fd = host.Accept();
  ASSERT_GE(fd, 0);
  // The message begins with a zero byte, so its length is passed and cannot be taken from the
  // text.
  ASSERT_EQ(CommSend(reinterpret_cast<const uint8_t*>("\x00\x01q"), 3, 0), 0);
  char req[3];
  ASSERT_TRUE(ReadExactFd(fd, req, 3));
  ASSERT_TRUE(WriteAllFd(fd, "\x00\x02ok", 4));
  uint8_t buffer[16];
  int got = 0;
  EXPECT_EQ(CommRecv(buffer, sizeof buffer, 1, &got), 0);
  // The two length bytes stay in the buffer: 2 + 2 = 4.
  EXPECT_EQ(got, 4);
  EXPECT_EQ(GetTcpSocket(), -1) << "closed after the reply";
  close(fd);
}

}  // namespace
