// Serial ports: what a port is sent is appended to home/serial/portN; what the
// control channel feeds it is received byte by byte, with time-outs on the scaled
// platform time; results for bad ports, settings and closed ports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "pc_internal.h"
#include "port.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override { pc::set_time_scale(1); }
  void TearDown() override {
    pc::set_time_scale(1);
    for (int p = 0; p < 10; ++p) pc::control_dispatch("serial " + std::to_string(p) + " file");
    for (int p = 0; p < 10; ++p) {
      portOpen(p, "115200,8,n,1");
      unsigned char b;
      while (portRecv(p, &b, 0) == 0) {
      }
      portClose(p);
    }
  }
  TempHome home_{false};
};

TEST_F(SerialPort, what_a_port_is_sent_is_appended_to_its_file) {
  ASSERT_EQ(portOpen(0, "115200,8,n,1"), 0);
  EXPECT_EQ(portSends(0, "AB", 2), 0);
  // The length is given, so the leading zero byte is sent like any other and no newline
  // translation may take place.
  EXPECT_EQ(portSends(0, "\0\n\rC", 4), 0);
  EXPECT_EQ(portSends(0, "", 0), 0);
  EXPECT_EQ(portClose(0), 0);
  ASSERT_EQ(portOpen(0, "115200,8,n,1"), 0);
  EXPECT_EQ(portSends(0, "D", 1), 0);
  // The explicit length 7 is needed because the text holds a zero byte: 2 + 4 bytes from the first
  // opening and 1 after reopening, which appends.
  EXPECT_EQ(ReadFileBytes(home_.path("serial/port0")), std::string("AB\0\n\rCD", 7));
  EXPECT_EQ(portSends(6, "x", 1), 3) << "port 6 is closed";
  EXPECT_NE(access(home_.path("serial/port6").c_str(), F_OK), 0);
}

TEST_F(SerialPort, bad_ports_settings_and_closed_ports_give_their_codes) {
  struct Case {
    int port;
    const char* settings;
    int result;
  } opens[] = {
      {10, "115200,8,n,1", 2},  {-1, "115200,8,n,1", 2},  {1, "115200,8,x,1", 254}, {1, "12345,8,n,1", 254},
      {1, "115200,9,n,1", 254}, {1, "115200,8,n,3", 254}, {1, nullptr, 254},        {1, "115200,8,n", 254},
      {1, "115200,8,n,1,n", 0}, {1, "9600,7,E,2", 0},     {1, "115200,8,n,1", 0},
  };
  for (const Case& c : opens)
    EXPECT_EQ(portOpen(c.port, c.settings), c.result) << c.port << " " << (c.settings ? c.settings : "null");
  unsigned char b = 0;
  EXPECT_EQ(portClose(3), 3);
  EXPECT_EQ(portRecv(3, &b, 10), 3);
  EXPECT_EQ(portCheckRecvBuf(3), 3);
  EXPECT_EQ(portSends(3, "x", 1), 3);
  EXPECT_EQ(portRecv(11, &b, 10), 2);
  EXPECT_EQ(portCheckRecvBuf(-2), 2);
  EXPECT_EQ(portSends(1, nullptr, 4), 254);
  EXPECT_EQ(portSends(1, "x", -1), 254);
  EXPECT_EQ(portRecv(1, nullptr, 10), 254);
}

TEST_F(SerialPort, fed_bytes_are_received_in_order_and_an_empty_wait_ends_with_255) {
  ASSERT_EQ(portOpen(2, "115200,8,n,1"), 0);
  EXPECT_EQ(portCheckRecvBuf(2), 0);
  // Bytes are pairs of hex digits, with or without spaces between them, and a second command adds
  // to what is waiting.
  ASSERT_EQ(pc::control_dispatch("serial 2 02 41 03"), "OK");
  ASSERT_EQ(pc::control_dispatch("serial 2 ff00"), "OK");
  // The result is a flag, not a count: five bytes are waiting and it is still 1.
  EXPECT_EQ(portCheckRecvBuf(2), 1);
  unsigned char b = 0;
  for (unsigned char want : {0x02, 0x41, 0x03, 0xFF, 0x00}) {
    ASSERT_EQ(portRecv(2, &b, 100), 0);
    EXPECT_EQ(b, want);
  }
  EXPECT_EQ(portCheckRecvBuf(2), 0);
  auto t0 = Clock::now();
  EXPECT_EQ(portRecv(2, &b, 80), 255);
  EXPECT_GE(MsSince(t0), 75);
  pc::set_time_scale(10);
  t0 = Clock::now();
  EXPECT_EQ(portRecv(2, &b, 2000), 255);
  long ms = MsSince(t0);
  // 2000 platform ms at scale 10 are 200 ms of real time; 5 ms are allowed for rounding.
  EXPECT_GE(ms, 195);
  EXPECT_LT(ms, 1500);

  // Bytes fed while the port is closed wait for it, as in a UART's buffer.
  portClose(2);
  pc::control_dispatch("serial 2 7E");
  portOpen(2, "115200,8,n,1");
  ASSERT_EQ(portRecv(2, &b, 0), 0);
  EXPECT_EQ(b, 0x7E);

  // Refused are half a byte, non-hex digits, no bytes, a port out of range, a port that is not a
  // number and no arguments.
  for (const char* bad : {"serial 2 0", "serial 2 zz", "serial 2", "serial 10 00", "serial x 00", "serial"})
    EXPECT_EQ(pc::control_dispatch(bad).rfind("ERR", 0), 0u) << bad;
}

TEST_F(SerialPort, a_wait_wakes_as_soon_as_a_byte_comes) {
  ASSERT_EQ(portOpen(4, "115200,8,n,1"), 0);
  std::thread feeder([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pc::control_dispatch("serial 4 5A");
  });
  unsigned char b = 0;
  auto t0 = Clock::now();
  EXPECT_EQ(portRecv(4, &b, 10000), 0);
  long ms = MsSince(t0);
  feeder.join();
  EXPECT_EQ(b, 0x5A);
  // The lower bound shows that the call really waited for the feeder's 60 ms; the upper one that
  // it did not sit out its 10 s limit.
  EXPECT_GE(ms, 50);
  EXPECT_LT(ms, 3000);

  // A port closed by another thread ends the wait.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    portClose(4);
  });
  t0 = Clock::now();
  // The result is 3, as for a port closed beforehand, so a caller can tell this from a time-out's
  // 255.
  EXPECT_EQ(portRecv(4, &b, 10000), 3);
  EXPECT_LT(MsSince(t0), 3000);
  closer.join();
}

// Reads what the peer side of a pseudo-terminal gets within ms.
std::string PeerRead(int fd, size_t want, int ms) {
  std::string got;
  auto t0 = Clock::now();
  while (got.size() < want && MsSince(t0) < ms) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, size_t(n));
  }
  return got;
}

bool WaitForBytes(int port, int ms) {
  auto t0 = Clock::now();
  while (portCheckRecvBuf(port) != 1 && MsSince(t0) < ms) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return portCheckRecvBuf(port) == 1;
}

// A port bound to a pseudo-terminal passes every byte both ways untouched (no
// echo of what it sends, no CR/LF or control-character handling), still records
// its sends in its file, and after "serial N file" the peer is out of the line.
TEST_F(SerialPort, a_port_bound_to_a_pty_talks_raw_bytes_with_the_peer) {
  std::string path = pc::control_dispatch("serial 5 pty");
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  EXPECT_EQ(pc::control_dispatch("serial 5 pty"), path) << "binding twice keeps the first";
  int peer = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(portOpen(5, "115200,8,n,1"), 0);

  const std::string line("\x00\x17\r\n\x03\x04\x11\x13\x7f\xff*", 11);
  ASSERT_EQ(write(peer, line.data(), line.size()), ssize_t(line.size()));
  ASSERT_TRUE(WaitForBytes(5, 3000));
  std::string got;
  unsigned char b = 0;
  while (got.size() < line.size() && portRecv(5, &b, 500) == 0) got.push_back(char(b));
  EXPECT_EQ(got, line);

  ASSERT_EQ(portSends(5, line.data(), int(line.size())), 0);
  EXPECT_EQ(PeerRead(peer, line.size(), 3000), line);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(portCheckRecvBuf(5), 0) << "what the port sends is not echoed back into it";
  EXPECT_EQ(ReadFileBytes(home_.path("serial/port5")), line);

  // The peer may close and a new one open the same path.
  close(peer);
  peer = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(write(peer, "Z", 1), 1);
  ASSERT_TRUE(WaitForBytes(5, 3000));
  ASSERT_EQ(portRecv(5, &b, 100), 0);
  EXPECT_EQ(b, 'Z');

  EXPECT_EQ(pc::control_dispatch("serial 5 file"), "OK");
  EXPECT_EQ(pc::control_dispatch("serial 5 file"), "OK");
  EXPECT_EQ(portSends(5, "Q", 1), 0);
  EXPECT_EQ(ReadFileBytes(home_.path("serial/port5")), line + "Q");
  EXPECT_EQ(PeerRead(peer, 1, 200), "") << "the peer is out of the line";
  close(peer);
  EXPECT_EQ(pc::control_dispatch("serial 10 pty").rfind("ERR", 0), 0u);
}

// A peer that writes more than the receive buffer holds is held back, not cut:
// every byte arrives in order once the port reads.
TEST_F(SerialPort, a_pty_peer_writing_past_the_buffer_loses_nothing) {
  std::string path = pc::control_dispatch("serial 7 pty");
  int peer = open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(portOpen(7, "115200,8,n,1"), 0);
  const size_t total = 200 * 1024;
  std::thread writer([peer, total] {
    std::string chunk(4096, 0);
    for (size_t done = 0; done < total; done += chunk.size()) {
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char((done + i) % 251);
      size_t off = 0;
      while (off < chunk.size()) {
        ssize_t n = write(peer, chunk.data() + off, chunk.size() - off);
        if (n > 0) off += size_t(n);
      }
    }
  });
  size_t got = 0;
  bool in_order = true;
  unsigned char b = 0;
  while (got < total && portRecv(7, &b, 3000) == 0) {
    in_order &= b == (unsigned char)(got % 251);
    ++got;
  }
  writer.join();
  close(peer);
  EXPECT_EQ(got, total);
  EXPECT_TRUE(in_order);
}

}  // namespace
