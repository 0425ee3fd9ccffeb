// Serial ports: what a port is sent is appended to home/serial/portN; what the
// control channel feeds it is received byte by byte, with time-outs on the scaled
// platform time; results for bad ports, settings and closed ports.
#include <gtest/gtest.h>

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
  EXPECT_EQ(portSends(0, "\0\n\rC", 4), 0);
  EXPECT_EQ(portSends(0, "", 0), 0);
  EXPECT_EQ(portClose(0), 0);
  ASSERT_EQ(portOpen(0, "115200,8,n,1"), 0);
  EXPECT_EQ(portSends(0, "D", 1), 0);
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
  ASSERT_EQ(pc::control_dispatch("serial 2 02 41 03"), "OK");
  ASSERT_EQ(pc::control_dispatch("serial 2 ff00"), "OK");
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
  EXPECT_GE(ms, 195);
  EXPECT_LT(ms, 1500);

  // Bytes fed while the port is closed wait for it, as in a UART's buffer.
  portClose(2);
  pc::control_dispatch("serial 2 7E");
  portOpen(2, "115200,8,n,1");
  ASSERT_EQ(portRecv(2, &b, 0), 0);
  EXPECT_EQ(b, 0x7E);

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
  EXPECT_GE(ms, 50);
  EXPECT_LT(ms, 3000);

  // A port closed by another thread ends the wait.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    portClose(4);
  });
  t0 = Clock::now();
  EXPECT_EQ(portRecv(4, &b, 10000), 3);
  EXPECT_LT(MsSince(t0), 3000);
  closer.join();
}

}  // namespace
