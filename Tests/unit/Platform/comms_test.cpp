// Host link without a host program: records refused before connecting, links
// never opened, refused and timed-out connects, a silent host, a host that takes
// nothing, and what the layer records for the modem and the access point. The
// "host" here is a listening socket nobody accepts on: the kernel completes the
// connection and buffers what is sent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "comms.h"
#include "comms_internal.h"
#include "loopback.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Fields not set here are zero: no TLS, no key name and no dial string. Tests change only what
// they are about.
CommTxnParams Record(uint8_t medium, uint16_t port, uint32_t connect_s = 5, uint32_t recv_s = 5) {
  CommTxnParams p;
  std::memset(&p, 0, sizeof p);
  p.ucMedia = medium;
  p.nConnectTimeout = connect_s;
  p.nRecvTimeout = recv_s;
  std::strcpy(p.szHostIp, "127.0.0.1");
  p.nHostPort = port;
  p.nMode = 2;
  return p;
}

// Real time, whatever the platform's time scale; fractions of a millisecond are cut off.
long ElapsedMs(steady_clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<milliseconds>(steady_clock::now() - since).count());
}

class CommsTest : public ::testing::Test {
 protected:
  // The layer holds its link outside the fixture, so an open one would carry over into the next
  // test. The time scale is put back for the same reason.
  void TearDown() override {
    Comms_Deinitialize();
    pc::set_time_scale(1);
  }
  TempHome home_{false};
};

// Covers the three ways to have no link: never opened, failed to open, and closed again.
// COMMS_SEND_NO_LINK tells the caller that no byte left the terminal.
TEST_F(CommsTest, send_and_recv_without_an_open_link_report_nothing_sent) {
  const unsigned char packet[] = {0x00, 0x03, 'a', 'b', 'c'};
  unsigned char reply[64];
  EXPECT_EQ(Comms_Send(packet, sizeof packet), COMMS_SEND_NO_LINK);  // never opened
  EXPECT_EQ(Comms_Recv(reply, sizeof reply), COMMS_ERR_NO_LINK);
  EXPECT_EQ(Comms_GetSocketHandle(), -1);

  RefusingPort refusing;
  CommTxnParams rec = Record(COMMS_MEDIA_IP, refusing.port());
  ASSERT_NE(Comms_Connect(1, &rec), COMMS_OK);
  EXPECT_EQ(Comms_Send(packet, sizeof packet), COMMS_SEND_NO_LINK);  // connect failed

  LoopbackListener host;
  rec = Record(COMMS_MEDIA_IP, host.port());
  ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
  EXPECT_GE(Comms_GetSocketHandle(), 0);
  EXPECT_EQ(Comms_Disconnect(), 0);
  EXPECT_EQ(Comms_Send(packet, sizeof packet), COMMS_SEND_NO_LINK);  // closed
  EXPECT_EQ(Comms_Disconnect(), 0);                                  // closing twice is fine
  // The link is closed here as well, so the answer shows that the arguments are checked before the
  // link.
  EXPECT_EQ(Comms_Send(nullptr, 5), COMMS_SEND_BAD_ARG);
}

TEST_F(CommsTest, connect_refuses_records_it_cannot_serve) {
  // A host that really listens: if a bad record were let through, the connect would succeed and
  // the case would fail.
  LoopbackListener host;
  struct Case {
    const char* what;
    void (*edit)(CommTxnParams&);
    int expected;
  };
  const Case cases[] = {
      {"medium 255 (no link)", [](CommTxnParams& p) { p.ucMedia = COMMS_MEDIA_NONE; }, COMMS_ERR_MEDIUM},
      {"medium 0", [](CommTxnParams& p) { p.ucMedia = 0; }, COMMS_ERR_MEDIUM},
      {"medium 3", [](CommTxnParams& p) { p.ucMedia = 3; }, COMMS_ERR_MEDIUM},
      {"empty host", [](CommTxnParams& p) { p.szHostIp[0] = 0; }, COMMS_ERR_PARAM},
      {"port 0", [](CommTxnParams& p) { p.nHostPort = 0; }, COMMS_ERR_PARAM},
      {"port 65536", [](CommTxnParams& p) { p.nHostPort = 65536; }, COMMS_ERR_PARAM},
      {"TLS without key name", [](CommTxnParams& p) { p.bSsl = 1; }, COMMS_ERR_TLS_SETUP},
      {"TLS key name leaving keys/",
       [](CommTxnParams& p) {
         p.bSsl = 1;
         // A name with a path in it would lead out of the keys directory, so it is refused before
         // a file is looked for.
         std::strcpy(p.szKeyName, "../app/x");
       },
       COMMS_ERR_TLS_SETUP},
      {"TLS key without CA file",
       [](CommTxnParams& p) {
         p.bSsl = 1;
         // The name itself is acceptable, but the test's home holds no certificate file for it.
         std::strcpy(p.szKeyName, "tmskey");
       },
       COMMS_ERR_TLS_SETUP},
  };
  EXPECT_EQ(Comms_Connect(1, nullptr), COMMS_ERR_PARAM);
  for (const Case& c : cases) {
    // A fresh record for each case, so that one edit does not carry over into the next.
    CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port());
    c.edit(rec);
    EXPECT_EQ(Comms_Connect(1, &rec), c.expected) << c.what;
    EXPECT_EQ(Comms_GetSocketHandle(), -1) << c.what;
  }
}

TEST_F(CommsTest, ca_file_is_the_key_name_under_home_keys) {
  const std::string keys = pc::home_path("keys") + "/";
  EXPECT_EQ(pc::comms::ca_file_for("tmskey"), keys + "tmskey.pem");
  EXPECT_EQ(pc::comms::ca_file_for("bank-2.v1_x"), keys + "bank-2.v1_x.pem");
  // An empty result means the name is refused. Letters, digits, '-', '_' and inner dots pass
  // above; a leading dot, a slash, a backslash or a space does not.
  for (const char* bad : {"", ".", "..", ".hidden", "a/b", "../tmskey", "key name", "tms\\key"})
    EXPECT_EQ(pc::comms::ca_file_for(bad), "") << bad;
}

TEST_F(CommsTest, connect_to_a_port_nobody_listens_on_is_refused_at_once) {
  RefusingPort refusing;
  // The 30-second limit is far above the 2 seconds allowed below, so a connect that waited it out
  // instead of reporting the refusal would fail.
  CommTxnParams rec = Record(COMMS_MEDIA_GPRS, refusing.port(), 30);
  auto t0 = steady_clock::now();
  EXPECT_EQ(Comms_Connect(1, &rec), COMMS_ERR_LINK);
  EXPECT_LT(ElapsedMs(t0), 2000);
}

TEST_F(CommsTest, connect_gives_up_after_its_time_out) {
  // A listener with backlog 0 whose one queue place is taken drops further
  // handshakes: a connect to it waits for ever unless it times out.
  LoopbackListener host(0);
  std::vector<int> fillers;
  bool full = false;
  for (int i = 0; i < 4 && !full; ++i) {
    // Non-blocking, so connect returns at once and the poll below can tell whether the handshake
    // completes.
    int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(host.port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    pollfd p{c, POLLOUT, 0};
    // poll returns 0 when the socket does not become writable within 300 ms, which means this
    // handshake got no place in the queue.
    full = poll(&p, 1, 300) == 0;
    // Kept open until the end, so that the queue stays full while the connect under test runs.
    fillers.push_back(c);
  }
  ASSERT_TRUE(full) << "the listener's queue never filled";

  pc::set_time_scale(10);  // 1 s of platform time is 100 ms
  CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port(), 1);
  auto t0 = steady_clock::now();
  EXPECT_EQ(Comms_Connect(1, &rec), COMMS_ERR_TIMEOUT);
  long ms = ElapsedMs(t0);
  // The expected wait is 100 ms, with 5 ms allowed for rounding. The upper bound is below one
  // second, so a wait that ignored the time scale would fail too.
  EXPECT_GE(ms, 95);
  EXPECT_LT(ms, 900);
  EXPECT_EQ(Comms_GetSocketHandle(), -1);
  for (int c : fillers) close(c);
}

TEST_F(CommsTest, recv_from_a_silent_host_times_out_with_nothing_and_keeps_the_link) {
  LoopbackListener host;
  struct Case {
    uint32_t recv_s;
    double scale;  // both cases wait 100 ms of real time
  };
  // One second at scale 10 and 60 seconds at scale 600 both come to 100 ms, so the same bounds
  // serve both cases.
  for (Case c : {Case{1, 10}, Case{0, 600}}) {  // 0: the 60-second default
    pc::set_time_scale(c.scale);
    CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port(), 5, c.recv_s);
    // In the second round the link of the first is still open, and connecting again must work all
    // the same.
    ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
    const unsigned char packet[] = {0x00, 0x02, 'h', 'i'};
    ASSERT_EQ(Comms_Send(packet, sizeof packet), COMMS_SENT);
    unsigned char reply[1024];
    auto t0 = steady_clock::now();
    // Silence is reported as zero bytes, which keeps it apart from COMMS_ERR_NO_LINK.
    EXPECT_EQ(Comms_Recv(reply, sizeof reply), 0) << c.recv_s;
    long ms = ElapsedMs(t0);
    EXPECT_GE(ms, 95) << c.recv_s;
    EXPECT_LT(ms, 900) << c.recv_s;
    // A late reply could still come over this link, so a receive time-out does not close it. A
    // send that stalls does.
    EXPECT_GE(Comms_GetSocketHandle(), 0) << c.recv_s;
  }
}

TEST_F(CommsTest, send_that_stalls_part_way_reports_that_the_host_may_have_it) {
  // Nobody reads: the kernel's buffers take the first megabytes, then the send
  // waits its (connect) time-out with part of the packet gone.
  LoopbackListener host;
  pc::set_time_scale(10);
  CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port(), 1);
  ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
  // 64 MiB, more than the socket buffers on both sides take while nobody reads.
  std::vector<unsigned char> big(64u << 20, 0x5A);
  // Unlike COMMS_SEND_NO_LINK, this result does not let the caller assume that the host got
  // nothing.
  EXPECT_EQ(Comms_Send(big.data(), static_cast<int>(big.size())), COMMS_SEND_BROKEN);
  // The link is closed, since anything sent after a partial packet would be taken for the rest of
  // it.
  EXPECT_EQ(Comms_GetSocketHandle(), -1);
}

TEST_F(CommsTest, dial_up_packet_over_65535_bytes_is_refused_before_sending) {
  LoopbackListener host;
  CommTxnParams rec = Record(COMMS_MEDIA_DIAL, host.port());
  std::strcpy(rec.szDialString, "0,02112345678");
  ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
  // One byte more than 65535, the largest value two bytes can hold.
  std::vector<unsigned char> big(65536, 1);
  EXPECT_EQ(Comms_Send(big.data(), static_cast<int>(big.size())), COMMS_SEND_BAD_ARG);
  // Goes out over the same link without a new connect, so the refusal above neither closed it nor
  // left part of a packet in it.
  EXPECT_EQ(Comms_Send(big.data(), 65535), COMMS_SENT);
  EXPECT_EQ(Comms_Send(big.data(), 0), COMMS_SEND_BAD_ARG);
}

TEST_F(CommsTest, initialize_and_modem_parameters_are_recorded) {
  EXPECT_EQ(Comms_Initialize("mcinet"), 0);
  EXPECT_EQ(pc::comms::apn(), "mcinet");

  CommModemParams m;
  EXPECT_FALSE(pc::comms::modem_parameters(m));
  EXPECT_EQ(Comms_SetModemParameter(nullptr), COMMS_ERR_PARAM);
  // Clears padding as well as fields, so the memcmp below compares defined bytes only.
  std::memset(&m, 0, sizeof m);
  m.nWord0 = 1;
  m.nDialSpeed = 2400;
  m.nConnectTimeout = 30;
  m.nWord28 = 97;
  m.ucByte34 = 14;
  EXPECT_EQ(Comms_SetModemParameter(&m), 0);
  CommModemParams back;
  ASSERT_TRUE(pc::comms::modem_parameters(back));
  EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);

  // Re-initialising and de-initialising both drop an open link.
  LoopbackListener host;
  CommTxnParams rec = Record(COMMS_MEDIA_GPRS, host.port());
  ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
  // A null name is accepted and clears the stored one, so "mcinet" does not outlive the second
  // initialisation.
  EXPECT_EQ(Comms_Initialize(nullptr), 0);
  EXPECT_EQ(pc::comms::apn(), "");
  EXPECT_EQ(Comms_GetSocketHandle(), -1);
  EXPECT_EQ(Comms_Initialize("x"), 0);
  // The same record connects again after re-initialising, which gives Comms_Deinitialize an open
  // link to drop.
  ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
  EXPECT_EQ(Comms_Deinitialize(), 0);
  EXPECT_EQ(Comms_GetSocketHandle(), -1);
  EXPECT_EQ(pc::comms::apn(), "");
}

}  // namespace
