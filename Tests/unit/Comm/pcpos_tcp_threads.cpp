// The TCP link of the cash register on loopback: one client at a time (a
// second is refused, a new one accepted soon after the first leaves), what the
// client sends buffered in a bounded buffer that holds a fast sender back,
// writes to the client, bad ports, and start/stop cycles that leave no thread
// or descriptor behind.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigAccess.h"
#include "DebugLog.h"
#include "PcPosLink.h"
#include "config.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

void Put(const char* key, const std::string& value) { ASSERT_EQ(PutCfgData(key, value.data(), int(value.size())), 0); }

// A loopback port nobody listens on (bound once by the kernel's choice).
uint16_t FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, (sockaddr*)&a, sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, (sockaddr*)&a, &len);
  close(fd);
  return ntohs(a.sin_port);
}

int Connect(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WaitFor(const std::function<bool()>& cond, int ms) {
  auto t0 = Clock::now();
  while (!cond()) {
    if (MsSince(t0) > ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether the peer closed fd within ms (a read gives end of stream or an error).
bool ClosedByPeer(int fd, int ms) {
  pollfd p = {fd, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return false;
  char c;
  return recv(fd, &c, 1, 0) <= 0;
}

long RssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

size_t Entries(const char* dir) {
  size_t n = 0;
  if (DIR* d = opendir(dir)) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

class PcPosTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    LogInit("QELPOS", -1);
    ASSERT_EQ(OpenConfigStore(), 0);
    InitPcPosTcp();
    port_ = FreePort();
    Put("TERMINAL.PCPOSPORT", std::to_string(port_));
  }
  void TearDown() override { PcPosTcpStop(); }
  TempHome home_;
  uint16_t port_ = 0;
};

TEST_F(PcPosTcp, a_port_outside_1_to_65535_is_refused) {
  for (const char* bad : {"99999", "0", "65536", "12a", "", "-1"}) {
    Put("TERMINAL.PCPOSPORT", bad);
    EXPECT_EQ(PcPosTcpStart(), -2) << bad;
    EXPECT_EQ(PcPosTcpStop(), 0);
  }
  // A port someone else holds cannot be bound.
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  ASSERT_EQ(bind(holder, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  Put("TERMINAL.PCPOSPORT", std::to_string(port_));
  EXPECT_EQ(PcPosTcpStart(), -2);
  close(holder);
  EXPECT_EQ(PcPosTcpStart(), 0);
  EXPECT_EQ(PcPosTcpStart(), 0) << "already listening";
}

TEST_F(PcPosTcp, one_client_at_a_time_and_a_new_one_soon_after_the_first_leaves) {
  ASSERT_EQ(PcPosTcpStart(), 0);
  EXPECT_EQ(IsPcPosClientConnected(), -1);
  EXPECT_EQ(TcpWriteBytes("x", 1), 0) << "no client";
  int first = Connect(port_);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == 0; }, 2000));

  ASSERT_EQ(send(first, "1500|", 5, 0), 5);
  ASSERT_TRUE(WaitFor([] { return PcPosRxAvailable() == 5; }, 2000));
  unsigned char buf[16];
  EXPECT_EQ(PcPosRxTake(buf, 3), 3);
  EXPECT_EQ(std::string((char*)buf, 3), "150");
  EXPECT_EQ(PcPosRxTake(buf, sizeof buf), 2);
  EXPECT_EQ(std::string((char*)buf, 2), "0|");
  EXPECT_EQ(PcPosRxTake(buf, sizeof buf), 0);
  EXPECT_EQ(TcpWriteBytes("OK", 2), 2);
  char got[2];
  ASSERT_EQ(recv(first, got, 2, MSG_WAITALL), 2);
  EXPECT_EQ(std::string(got, 2), "OK");

  int second = Connect(port_);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(ClosedByPeer(second, 2000)) << "a second client is refused";
  close(second);
  EXPECT_EQ(IsPcPosClientConnected(), 0);

  // The first leaves with bytes unread: they go with it.
  ASSERT_EQ(send(first, "lost", 4, 0), 4);
  close(first);
  ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == -1; }, 2000));
  EXPECT_EQ(PcPosRxAvailable(), 0);
  auto t0 = Clock::now();
  int third = Connect(port_);
  ASSERT_GE(third, 0);
  ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == 0; }, 2000));
  EXPECT_LT(MsSince(t0), 500);
  close(third);
}

// 10 MB from a client that never waits: the buffer stays within its capacity
// while nobody takes (the sender is held back), every byte then arrives in
// order, and the process does not grow. Writes to the client and status reads
// from other threads run meanwhile (under TSan too).
TEST_F(PcPosTcp, a_fast_sender_is_held_back_by_the_bounded_buffer) {
  ASSERT_EQ(PcPosTcpStart(), 0);
  int client = Connect(port_);
  ASSERT_GE(client, 0);
  ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == 0; }, 2000));
  long rss0 = RssKb();
  const size_t total = 10u << 20;
  std::atomic<size_t> sent(0);
  std::thread sender([&] {
    std::vector<unsigned char> chunk(65536);
    while (sent < total) {
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = (unsigned char)((sent + i) % 251);
      size_t off = 0;
      while (off < chunk.size()) {
        ssize_t n = send(client, chunk.data() + off, chunk.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return;
        off += size_t(n);
      }
      sent += chunk.size();
    }
  });
  std::atomic<bool> done(false);
  std::thread side([&] {
    char sink[64];
    while (!done) {
      TcpWriteBytes("ack", 3);
      recv(client, sink, sizeof sink, MSG_DONTWAIT);
      IsPcPosClientConnected();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_LE(PcPosRxAvailable(), PCPOS_RX_CAPACITY);
  EXPECT_LT(sent.load(), total) << "the sender is held back while nobody takes";
  long rssMax = RssKb();
  size_t got = 0;
  bool inOrder = true;
  std::vector<unsigned char> buf(PCPOS_RX_CAPACITY);
  auto t0 = Clock::now();
  while (got < total && MsSince(t0) < 60000) {
    int n = PcPosRxTake(buf.data(), int(buf.size()));
    ASSERT_LE(n, int(buf.size()));
    for (int i = 0; i < n; ++i) inOrder &= buf[size_t(i)] == (unsigned char)((got + size_t(i)) % 251);
    got += size_t(n);
    if (n == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if ((got & 0xFFFFF) < size_t(n)) rssMax = std::max(rssMax, RssKb());
  }
  done = true;
  sender.join();
  side.join();
  close(client);
  EXPECT_EQ(got, total);
  EXPECT_TRUE(inOrder);
  // An unbounded buffer would have grown by the 10 MB (and more for its copies);
  // TSan's shadow memory alone takes a few MB.
  EXPECT_LT(std::max(rssMax, RssKb()) - rss0, 8192) << "kB grown while 10 MB passed";
}

// Writes keep going while clients come and go: a write never reaches the
// descriptor of a client that left (reused here by files being opened), and
// under TSan the client socket is never read while the reader drops it.
TEST_F(PcPosTcp, writes_while_clients_leave_reach_no_other_descriptor) {
  ASSERT_EQ(PcPosTcpStart(), 0);
  std::atomic<bool> stop(false);
  std::thread writer([&stop] {
    while (!stop) {
      TcpWriteBytes("w", 1);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  std::string file = home_.path("app/reuse.bin");
  for (int round = 0; round < 20; ++round) {
    int c = Connect(port_);
    ASSERT_GE(c, 0);
    ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == 0; }, 2000));
    close(c);
    // Descriptors freed by the drop are taken by files meanwhile.
    for (int i = 0; i < 50 && IsPcPosClientConnected() == 0; ++i) {
      int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      EXPECT_EQ(lseek(fd, 0, SEEK_END), 0) << "a write reached a file";
      close(fd);
    }
    ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == -1; }, 2000));
  }
  stop = true;
  writer.join();
}

TEST_F(PcPosTcp, five_hundred_start_stop_cycles_leave_no_thread_or_descriptor) {
  ASSERT_EQ(PcPosTcpStart(), 0);
  PcPosTcpStop();
  size_t fds = Entries("/proc/self/fd");
  size_t threads = Entries("/proc/self/task");
  auto t0 = Clock::now();
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(PcPosTcpStart(), 0) << "cycle " << i;
    if (i % 50 == 0) {
      int c = Connect(port_);
      ASSERT_GE(c, 0);
      ASSERT_TRUE(WaitFor([] { return IsPcPosClientConnected() == 0; }, 2000));
      send(c, "abc", 3, 0);
      EXPECT_EQ(PcPosTcpStop(), 0);
      EXPECT_TRUE(ClosedByPeer(c, 2000)) << "stop closes the client";
      close(c);
      EXPECT_EQ(IsPcPosClientConnected(), -1);
      EXPECT_EQ(PcPosRxAvailable(), 0);
      continue;
    }
    ASSERT_EQ(PcPosTcpStop(), 0);
  }
  EXPECT_LT(MsSince(t0), 60000);
  EXPECT_EQ(Entries("/proc/self/fd"), fds);
  EXPECT_EQ(Entries("/proc/self/task"), threads);
}

}  // namespace
