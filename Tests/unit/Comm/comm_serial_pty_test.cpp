// The older communication library's serial link with a peer program on a
// pseudo-terminal ("serial N pty"): the frame both ways and raw bytes both ways,
// on the port the dial opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "VisualText.h"
#include "pc_internal.h"
#include "port.h"
#include "temp_home.h"

namespace {

constexpr int kPort = 4;

// Reads n bytes from the peer's end within 5 s ("" when they do not come).
std::string PeerRead(int fd, size_t n) {
  std::string out;
  while (out.size() < n) {
    pollfd p{fd, POLLIN, 0};
    // The 5 s apply to each wait and start again after every piece that arrives. What has come by
    // then is returned, so a short message shows up in the comparison.
    if (poll(&p, 1, 5000) <= 0) break;
    char buf[256];
    // Never asks for more than is still wanted, so later bytes stay in the line for the next call.
    ssize_t got = read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got <= 0) break;
    out.append(buf, size_t(got));
  }
  return out;
}

// The test holds the peer's end of the line and the library the other. A skipped SetUp is still
// followed by TearDown, which is why the descriptor starts at -1 and is checked before closing.
class CommSerialPtyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
  void SetUp() override {
    pc::set_time_scale(10);
    CommLibraryReset();
    std::string path = pc::control_dispatch("serial " + std::to_string(kPort) + " pty");
    if (path.rfind("ERR", 0) == 0) GTEST_SKIP() << "this platform build has no \"serial N pty\": " << path;
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    peer_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(peer_, 0) << path;
  }
  void TearDown() override {
    portClose(kPort);
    if (peer_ >= 0) close(peer_);
    // Puts the port back to writing into a file, since its mode would outlast this test.
    pc::control_dispatch("serial " + std::to_string(kPort) + " file");
    pc::set_time_scale(1);
  }
  void Use(int framing) {
    CommCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.ucType = COMM_TYPE_SERIAL;
    cfg.ucSerialPort = kPort;
    cfg.ucSerialFraming = uint8_t(framing);
    strcpy(cfg.szSerialSettings, "115200,8,n,1");
    ASSERT_EQ(CommSetConfig(&cfg, 0), 0);
    ASSERT_EQ(CommDial(1), 0);
  }
  TempHome home_{false};
  int peer_ = -1;
};

TEST_F(CommSerialPtyTest, framed_request_and_reply_cross_the_line) {
  Use(1);
  ASSERT_EQ(CommSend(reinterpret_cast<const uint8_t*>("ABC"), 3, 0), 0);
  // The literal is split after \x03 because A, B and C are hex digits and would be read as part of
  // the escape. The length 8 keeps the zero byte from ending the string.
  EXPECT_EQ(PeerRead(peer_, 8), std::string("\x02\x00\x03"
                                            "ABC\x03\x40",
                                            8));
  const char reply[] =
      "\x02\x00\x05"
      "HELLO\x03\x06";  // LRC: 00^05^'H'^'E'^'L'^'L'^'O'^03
  uint8_t lrc = 0;
  // Runs from the first length byte to ETX and leaves STX out, giving 0x44. Only the first nine
  // bytes of the array are sent, followed by this value.
  for (int n = 1; n < 9; n++) lrc ^= uint8_t(reply[n]);
  std::string framed(reply, 9);
  framed += char(lrc);
  ASSERT_EQ(write(peer_, framed.data(), framed.size()), ssize_t(framed.size()));
  uint8_t buffer[64];
  int got = 0;
  EXPECT_EQ(CommRecv(buffer, sizeof buffer, 5, &got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(got)), "HELLO");
}

TEST_F(CommSerialPtyTest, raw_bytes_cross_the_line) {
  Use(0);
  ASSERT_EQ(CommSend(reinterpret_cast<const uint8_t*>("PING"), 4, 0), 0);
  EXPECT_EQ(PeerRead(peer_, 4), "PING");
  ASSERT_EQ(write(peer_, "PONG", 4), 4);
  uint8_t buffer[64];
  int got = 0;
  // Raw bytes carry no length and four do not fill the buffer, so it is the pause after them that
  // ends this receive.
  EXPECT_EQ(CommRecv(buffer, sizeof buffer, 5, &got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(got)), "PONG");
}

}  // namespace
