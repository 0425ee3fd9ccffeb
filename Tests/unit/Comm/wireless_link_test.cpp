// The wireless and IP link driver on the PC stand-ins: messages with a 2-byte
// length from a loopback host, two hosts with the one that answered tried first
// next time (and "SysParam.log" written without secrets), the PPP wait's failure
// screens, bounded waits on a module that never gets there, the cell information
// within its buffer, and the Wi-Fi interface check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "IdleLoop.h"
#include "VisualText.h"
#include "WirelessLink.h"
#include "frame_items.h"
#include "loopback.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

std::string Cmd(const std::string& line) { return pc::control_dispatch(line); }
// The literals are in reading order while the frame holds text as drawn, so the text goes through
// ToVisualText before the search.
bool Shown(const Frame& f, const char* text) { return f.find_text(ToVisualText(text)) != nullptr; }

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) n++;
  return n;
}

// The driver keeps its state in process-wide globals, so every test starts by putting them back to
// a known idle state.
class WirelessLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
  void SetUp() override {
    // Platform waits run 50 times faster: one second of platform time takes 20 ms.
    pc::set_time_scale(50);
    CommLibraryReset();
    memset(&stPosParam, 0, sizeof stPosParam);
    // Has to follow the memset, which would wipe it. Hosts are numbered from 1 here, while the
    // szHostIp and szHostPort arrays are indexed from 0.
    stPosParam.ucFirstHost = 1;
    CommConfigDefaults();
    memset(&gstPosCapability, 0, sizeof gstPosCapability);
    gstPosCapability.ucFlags = COMM_CAP_LAN | COMM_CAP_WIFI | COMM_CAP_WIRELESS_8;
    PosCom.nLinkState = 0;
    // -1 means no connection. Zero would not do, since it is a valid descriptor and TearDown would
    // close it.
    g_nTcpSocket = g_nPppHandle = -1;
    g_bKeepWnetStarted = g_bPreConnected = g_nLastPppStatus = g_bPppWaitCancelled = 0;
    // The identifier is read once and then kept, so a value from an earlier test would otherwise
    // hide the one a test sets.
    ForgetSimId();
    for (const char* family : {"wnet", "ppp"}) Cmd(std::string(family) + " reset");
    Cmd("netif wlan0 0x41 127.0.0.1");
  }
  void TearDown() override {
    // A test may leave the driver's socket open, also when an ASSERT ends it early.
    if (g_nTcpSocket >= 0) close(g_nTcpSocket);
    g_nTcpSocket = -1;
    pc::set_time_scale(1);
  }
  // Also switches the first configuration to LAN, so a test that wants another link type has to
  // set ucType after this call.
  void Hosts(uint16_t port1, uint16_t port2) {
    snprintf(stPosParam.szHostIp[0], sizeof stPosParam.szHostIp[0], "127.0.0.1");
    snprintf(stPosParam.szHostIp[1], sizeof stPosParam.szHostIp[1], "127.0.0.1");
    snprintf(stPosParam.szHostPort[0], sizeof stPosParam.szHostPort[0], "%u", port1);
    snprintf(stPosParam.szHostPort[1], sizeof stPosParam.szHostPort[1], "%u", port2);
    PosCommCfg(0)->ucType = COMM_TYPE_LAN;
    PosCommCfg(0)->nConnectLimitMs = 4000;
  }
  // Built before SetUp and destroyed after TearDown, so it covers everything the driver writes
  // during a test.
  TempHome home_{false};
};

TEST_F(WirelessLinkTest, a_message_is_its_two_length_bytes_and_that_many_more_else_no_reply_in_time) {
  LoopbackListener host;
  Hosts(host.port(), host.port());
  ASSERT_EQ(TcpConnect(1), 0);
  int fd = host.Accept();
  ASSERT_GE(fd, 0);
  // The length is passed separately because the packet begins with a zero byte, which would end a
  // C string.
  EXPECT_EQ(TcpSendPacket("\x00\x02hi", 4), 0);
  char req[4];
  ASSERT_TRUE(ReadExactFd(fd, req, 4));

  // Split in two writes: the length first.
  ASSERT_TRUE(WriteAllFd(fd, "\x00\x05", 2));
  // The body comes 30 ms after its length, so a receiver that took the first read for the whole
  // message would fail. The thread is joined before fd is used again.
  std::thread later([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    WriteAllFd(fd, "HELLO", 5);
  });
  uint8_t buffer[64];
  int got = 0;
  EXPECT_EQ(TcpRecvPacket(buffer, sizeof buffer, 5, &got), 0);
  later.join();
  // The count includes the length bytes: 2 + 5 = 7.
  EXPECT_EQ(got, 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 2, 5), "HELLO");

  // Five bytes are announced but three follow. The literal is split because a, b and c are hex
  // digits and would otherwise be read as part of the \x05 escape.
  ASSERT_TRUE(WriteAllFd(fd,
                         "\x00\x05"
                         "abc",
                         5));
  EXPECT_EQ(TcpRecvPacket(buffer, sizeof buffer, 2, &got), 22);
  Frame f = CurrentFrame();
  EXPECT_TRUE(Shown(f, "عدم دریافت پاسخ"));
  EXPECT_TRUE(Shown(f, "در زمان مورد نظر"));

  // A length the buffer cannot hold is refused before anything is written past it.
  ASSERT_TRUE(WriteAllFd(fd,
                         "\x01\x00"
                         "0123456789",
                         12));
  // Eight bytes are offered to the receiver and four more stand guard behind them.
  uint8_t small[8 + 4];
  memset(small, 0xEE, sizeof small);
  // The length bytes 01 00 mean 256, far more than 8. The result is the same 22 as for a reply
  // that does not come in time.
  EXPECT_EQ(TcpRecvPacket(small, 8, 2, &got), 22);
  EXPECT_EQ(small[8], 0xEE);
  close(fd);
}

TEST_F(WirelessLinkTest, the_host_that_answered_goes_first_next_time_and_the_settings_file_keeps_no_secret) {
  // Host 1 refuses, so the first connect can succeed only by moving on to host 2.
  RefusingPort host1;
  LoopbackListener host2;
  Hosts(host1.port(), host2.port());
  // Each secret has a different value and sits in a different field, so a failure tells which
  // field reached the file.
  strcpy(PosCommCfg(0)->szPassword, "PPPSECRET1");
  strcpy(PosCommCfg(1)->szPassword, "PPPSECRET2");
  strcpy(stPosParam.szSimPassword, "4321");
  strcpy(stPosParam.szPppPassword, "PPPSECRET3");
  strcpy(PosCommCfg(0)->szApn, "mcinet");

  int s = WcTcpConnect(0);
  ASSERT_GE(s, 0);
  close(s);
  EXPECT_EQ(stPosParam.ucFirstHost, 2);
  int fd = host2.Accept();
  if (fd >= 0) close(fd);
  // Drops the record of the first connect, so that the port found below belongs to the second one.
  Cmd("wnet calls clear");
  s = WcTcpConnect(0);
  ASSERT_GE(s, 0);
  close(s);
  std::string calls = Cmd("wnet calls");
  // Host 2's port now stands in the first place, which shows that the order given to the module
  // was swapped and not merely retried.
  EXPECT_NE(calls.find("\"port1\":" + std::to_string(host2.port())), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"link\":2"), std::string::npos) << "LAN";

  std::string log = ReadFileBytes(home_.path("app/SysParam.log"));
  ASSERT_EQ(log.size(), size_t(POS_PARAM_SIZE));
  for (const char* secret : {"PPPSECRET1", "PPPSECRET2", "PPPSECRET3", "4321"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " written in the clear";
  EXPECT_NE(log.find("mcinet"), std::string::npos) << "the rest of the record as it is";
  // The file is a byte image of the record, so a field is found at its offset in the structure.
  EXPECT_EQ(uint8_t(log[offsetof(PosParam, ucFirstHost)]), 2);
  struct stat st;
  ASSERT_EQ(stat(home_.path("app/SysParam.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Blanking the secrets in the live record would satisfy the file checks above but fail here.
  EXPECT_STREQ(PosCommCfg(0)->szPassword, "PPPSECRET1") << "the record in memory keeps its values";
}

TEST_F(WirelessLinkTest, connect_failures_show_their_screen) {
  Hosts(1, 2);
  // The texts say "cancelled by the user" and "communication parameter error".
  struct Case {
    const char* result;
    const char* text;
  } cases[] = {{"-2", "لغو کاربر"}, {"-4", "خطای پارامترهای ارتباطی"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Cmd(std::string("wnet result connect ") + c.result);
    // WcTcpConnect hands the module's code through unchanged, whereas TcpConnect below turns a
    // failure into 22.
    EXPECT_EQ(WcTcpConnect(0), atoi(c.result));
    EXPECT_TRUE(Shown(CurrentFrame(), c.text));
  }
  Cmd("wnet result connect -3");
  EXPECT_EQ(TcpConnect(1), 22);
}

TEST_F(WirelessLinkTest, the_ppp_wait_shows_the_module_status_and_resets_the_module_only_when_that_can_help) {
  PosCommCfg(0)->ucType = COMM_TYPE_WIRELESS_8;
  // The texts say: no SIM card in the terminal, wrong SIM PIN, SIM module error, time-out.
  // Restarting the module cures neither a missing card nor a wrong PIN, so the first two expect no
  // reset.
  struct Case {
    int status;
    const char* text;
    bool reset;
  } cases[] = {
      {2012, "عدم وجود سیم کارت در پوز", false},
      {2013, "رمز سیم کارت اشتباه است", false},
      {2003, "خطای ماژول سیم کارت", true},
      {2020, "تایم اوت", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Clears the recorded calls as well, otherwise the setstate counts would add up from case to
    // case.
    Cmd("wnet reset");
    // The wait sees 2000 first and then the case's status; the last one decides the screen and
    // stays in g_nLastPppStatus.
    Cmd("wnet ppp-codes 2000," + std::to_string(c.status));
    Cmd("wnet result pppready -1");
    g_bKeepWnetStarted = 1;  // started before: the PPP wait comes first
    EXPECT_EQ(GprsConnect(1), 22);
    Frame f = CurrentFrame();
    EXPECT_TRUE(Shown(f, "خطای ارتباطی"));
    EXPECT_TRUE(Shown(f, c.text));
    EXPECT_EQ(g_nLastPppStatus, c.status);
    // The module was started (set state 1 once); a reset sets it once more.
    EXPECT_EQ(Count(Cmd("wnet calls"), "\"call\":\"setstate\",\"command\":1"), c.reset ? 2u : 1u) << Cmd("wnet calls");
  }
}

TEST_F(WirelessLinkTest, gprs_links_and_connects_and_a_module_that_never_settles_does_not_hold_the_terminal) {
  LoopbackListener host;
  Hosts(host.port(), host.port());
  // Set after Hosts, which has just made this configuration a LAN one.
  PosCommCfg(0)->ucType = COMM_TYPE_WIRELESS_8;
  strcpy(PosCommCfg(0)->szPassword, "PPPSECRET1");
  strcpy(stPosParam.szSimPassword, "4321");
  Cmd("wnet result pppauth 3");
  g_bKeepWnetStarted = 1;
  ASSERT_EQ(GprsConnect(1), 0);
  EXPECT_GE(g_nPppHandle, 0);
  EXPECT_STREQ(stPosParam.szPppAuth, "3") << "the module's value kept";
  std::string calls = Cmd("wnet calls");
  // The recorded calls must not repeat the PPP password or the SIM PIN, although both are set for
  // this connect.
  EXPECT_EQ(calls.find("PPPSECRET1"), std::string::npos);
  EXPECT_EQ(calls.find("4321"), std::string::npos);
  int fd = host.Accept();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(PppSendPacket("\x00\x01z", 3), 0);
  ASSERT_TRUE(WriteAllFd(fd, "\x00\x02ok", 4));
  uint8_t buffer[16];
  int got = 0;
  EXPECT_EQ(PppRecvPacket(buffer, sizeof buffer, 5, &got), 0);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(g_nPppHandle, -1) << "the link's connection is closed after the reply";
  close(fd);

  // Stop the module while it never reports being idle again: bounded.
  Cmd("wnet hold state 10");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GprsClose(0, 1, 0), 0);
  // Measured in real time, not scaled time. The limit matters because the module's state is held
  // and would never end the wait by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  Cmd("wnet hold state -1");
  EXPECT_EQ(GprsClose(0, 0, 0), 22) << "module off";
}

TEST_F(WirelessLinkTest, cell_information_stays_within_its_buffer_and_keeps_only_valid_neighbours) {
  PosCommCfg(0)->ucType = COMM_TYPE_WIRELESS_8;
  // The 16 extra bytes are filled with 0x7E in each round, so a write past CELL_INFO_SIZE shows.
  char out[CELL_INFO_SIZE + 16];
  EXPECT_EQ(GetCellInfo(out, CELL_INFO_SIZE - 1), -1) << "too small";

  Cmd("wnet simid 8998112233445566778899001122");  // longer than 24
  Cmd("wnet cell 4294967295 4294967295");
  // A pair is dropped when its first value is 65535 or 4294967295 or its second is 0, and a
  // repeated pair appears once. At most five are kept, counted after dropping: 5:6 is sixth in its
  // list and still appears, while 6:6 comes after five kept ones and does not.
  struct Case {
    const char* neighbours;
    const char* appended;
  } cases[] = {
      {"4294967294:4294967294,4294967294:4294967294,1:2,65535:3,4:0,5:6", "|4294967294|0000100002|0000500006"},
      {"1:1,2:2,3:3,4:4,5:5,6:6", "|0000100001|0000200002|0000300003|0000400004|0000500005"},
      {"4294967295:7,8:9", "|0000800009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neighbours);
    ASSERT_EQ(Cmd(std::string("wnet neighbours 1 ") + c.neighbours), "OK");
    memset(out, 0x7E, sizeof out);
    ASSERT_EQ(GetCellInfo(out, CELL_INFO_SIZE), 0);
    std::string info(out);
    ASSERT_LT(info.size(), size_t(CELL_INFO_SIZE));
    // The 28-digit identifier is cut to 24 characters and followed by a space, so the cell field
    // starts at offset 25.
    EXPECT_EQ(info.substr(0, 25), "899811223344556677889900 ");
    // The serving cell takes ten characters: 12 and 34 give "0001200034". Two values of ten digits
    // would need twenty, so only the first ten remain and the neighbours still start at 35.
    EXPECT_EQ(info.substr(25, 10), "4294967295");
    EXPECT_EQ(info.substr(35), c.appended);
    EXPECT_EQ(out[CELL_INFO_SIZE], 0x7E);
  }
  // Answers of another kind add nothing.
  Cmd("wnet neighbours 2 1:2");
  ASSERT_EQ(GetCellInfo(out, CELL_INFO_SIZE), 0);
  EXPECT_EQ(strlen(out), 35u);

  // No valid answer after four tries: the SIM and the serving cell only.
  Cmd("wnet cell 12 34");
  Cmd("wnet neighbours-after 4");
  ASSERT_EQ(GetCellInfo(out, CELL_INFO_SIZE), 0);
  EXPECT_STREQ(out + 25, "0001200034");
  // Five successful calls were made in this test, yet the module was asked for the identifier
  // once.
  EXPECT_EQ(Count(Cmd("wnet calls"), "\"call\":\"simid\""), 1u) << "the SIM identifier is read once";

  PosCommCfg(0)->ucType = COMM_TYPE_LAN;
  EXPECT_EQ(GetCellInfo(out, CELL_INFO_SIZE), -1) << "not a wireless link";
}

TEST_F(WirelessLinkTest, wifi_link_is_ready_only_running_with_an_address) {
  struct Case {
    const char* netif;
    int result;
  } cases[] = {
      {"netif wlan0 0x41 192.168.1.5", 0},      {"netif wlan0 0x41 none", -1},
      {"netif wlan0 0x01 192.168.1.5", -1},     {"netif wlan0 0x41 0.0.0.0", -1},
      {"netif wlan0 0x41 255.255.255.255", -1}, {"netif wlan0 absent", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.netif);
    ASSERT_EQ(Cmd(c.netif), "OK");
    EXPECT_EQ(WifiLinkReady(), c.result);
  }
  // Wi-Fi connect waits for the address, then gives up with its screen.
  PosCommCfg(0)->ucType = COMM_TYPE_WIFI;
  Cmd("netif wlan0 0x41 none");
  EXPECT_EQ(TcpConnect(1), 22);
  EXPECT_TRUE(Shown(CurrentFrame(), "آدرس آی پی دریافت نشد"));
}

TEST_F(WirelessLinkTest, attach_retries_until_it_succeeds_or_the_limit) {
  Cmd("wnet result attach -1,-1,0");
  EXPECT_EQ(WnetAttachRetry(10000), 0);
  // Two failures and the success make three attach calls.
  EXPECT_EQ(Count(Cmd("wnet calls"), "\"call\":\"attach\",\"on\":1"), 3u);
  Cmd("wnet calls clear");
  Cmd("wnet hold attach -7");
  // The result of the failing attach is returned, not a code for the time-out.
  EXPECT_EQ(WnetAttachRetry(2000), -7);
  EXPECT_NE(Cmd("wnet calls").find("\"call\":\"attach\",\"on\":0"), std::string::npos) << "detached at the limit";
}

TEST_F(WirelessLinkTest, during_a_management_download_the_second_configuration_gives_the_one_host) {
  LoopbackListener tms;
  RefusingPort host1;
  // Both ordinary hosts refuse, so a connection can come only from the second configuration.
  Hosts(host1.port(), host1.port());
  CommCfg* second = PosCommCfg(1);
  second->ucType = COMM_TYPE_WIRELESS_8;
  second->nConnectLimitMs = 20000;
  strcpy(second->szHostIp, "127.0.0.1");
  snprintf(second->szHostPort, sizeof second->szHostPort, "%u", tms.port());
  PosCom.nLinkState = POS_LINK_TMS_DOWNLOAD;
  int s = WcTcpConnect(1);
  // Put back before the assertion, which leaves the test at once when it fails.
  PosCom.nLinkState = 0;
  ASSERT_GE(s, 0);
  close(s);
  std::string calls = Cmd("wnet calls");
  EXPECT_NE(calls.find("\"ip2\":\"\""), std::string::npos) << "no second host: " << calls;
  EXPECT_NE(calls.find("\"limit\":20000"), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"link\":1"), std::string::npos) << "the download's type: " << calls;
  // A connection made for a download must not change which ordinary host is tried first.
  EXPECT_EQ(stPosParam.ucFirstHost, 1);
}

}  // namespace
