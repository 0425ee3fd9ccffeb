// Connection management: the connection record as the configuration fills it,
// plain and TLS connections to a loopback host (the server certificate verified
// against the CA of "tmskey", a foreign CA refused, also once a session with the
// host was being resumed), and which closes keep a GPRS link up.
#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "Connection.h"
#include "PacketExchange.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "comms.h"
#include "config.h"
#include "loopback.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {
// Drives the connection code against loopback listeners and compares the record, the link state
// and the modem parameters it produces. Tests write configuration with Put; FillCommTxnParams
// turns it into g_CommTxnParams, and ConnectToHost opens the link. Closing consults the configured
// medium again, so a test can change it in between. The wrapped modem call leaves its parameters
// in g_modem, while TlsHost counts completed handshakes on its own thread. The fixture resets the
// shared globals around each test.
CommModemParams g_modem;
int g_modemCalls = 0;
}  // namespace

// The linker's wrap option sends calls of Comms_SetModemParameter here, which needs this exact
// unmangled name and external linkage, hence its place outside the unnamed namespace. The
// parameters are copied so that the test can inspect them after the caller's record is gone.
extern "C" int __wrap_Comms_SetModemParameter(const CommModemParams* params) {
  g_modem = *params;
  g_modemCalls++;
  return 0;
}

namespace {

void Put(const char* key, const char* value) { ASSERT_EQ(PutCfgData(key, value, int(strlen(value))), 0); }

// A TLS host on loopback with the test host certificate; accepts connections,
// completes handshakes and answers one request on each ("ok"), until it is
// destroyed. One server context throughout: it can resume its sessions.
class TlsHost {
 public:
  TlsHost() {
    ctx_ = SSL_CTX_new(TLS_server_method());
    std::string dir = SourceDir() + "/Resources/provisioning/hostsim/";
    EXPECT_EQ(SSL_CTX_use_certificate_file(ctx_, (dir + "server.crt").c_str(), SSL_FILETYPE_PEM), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(ctx_, (dir + "server.key").c_str(), SSL_FILETYPE_PEM), 1);
    thread_ = std::thread([this] {
      while (!stop_) {
        int fd = listener_.Accept(50);
        if (fd < 0) continue;
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
          handshakes_++;
          if (SSL_session_reused(ssl) == 1) resumed_++;
          unsigned char len[2];
          if (SSL_read(ssl, len, 2) == 2) {
            std::string body(size_t(len[0]) << 8 | len[1], '\0');
            size_t got = 0;
            for (int r = 1; got < body.size() && r > 0; got += size_t(r > 0 ? r : 0))
              r = SSL_read(ssl, &body[got], int(body.size() - got));
            SSL_write(ssl, "\x00\x02ok", 4);
          }
          SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(fd);
      }
    });
  }
  ~TlsHost() {
    stop_ = true;
    thread_.join();
    SSL_CTX_free(ctx_);
  }
  uint16_t port() const { return listener_.port(); }
  int handshakes() const { return handshakes_; }
  int resumed() const { return resumed_; }

 private:
  LoopbackListener listener_;
  SSL_CTX* ctx_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::atomic<int> resumed_{0};
  std::thread thread_;
};

class Connection : public testing::Test {
 protected:
  void SetUp() override {
    g_modemCalls = 0;
    bIsRelease = 0;
    memset(&g_TranObj, 0, sizeof g_TranObj);
  }
  void TearDown() override {
    // A GPRS link can outlive an ordinary close, so it is dropped here and the medium reset, or
    // the next test would start with a link already open.
    Comms_Disconnect();
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    bIsRelease = 0;
  }
  void PointAt(uint16_t port) {
    std::string p = std::to_string(port);
    Put("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1");
    Put("TMS_ZORVA.HOST.TCP.PORT", p.c_str());
    Put("TRANSACTION.TIMEOUT.CONNECT.ETH", "5");
    Put("TRANSACTION.TIMEOUT.RECEIVE.ETH", "5");
  }
  ScreenHome screen_;
};

TEST_F(Connection, record_is_filled_from_the_configuration_by_medium) {
  Put("TRANSACTION.TIMEOUT.CONNECT.MODEM", "31");
  Put("TRANSACTION.TIMEOUT.RECEIVE.MODEM", "32");
  Put("TRANSACTION.TIMEOUT.CONNECT.GPRS", "41");
  Put("TRANSACTION.TIMEOUT.RECEIVE.GPRS", "42");
  Put("TRANSACTION.TIMEOUT.CONNECT.ETH", "51");
  Put("TRANSACTION.TIMEOUT.RECEIVE.ETH", "52");
  Put("TMS_ZORVA.HOST.TCP.IP", "10.1.2.3");
  Put("TMS_ZORVA.HOST.TCP.PORT", "8583");
  struct Case {
    const char* media;
    const char* ssl;
    int medium;
    uint32_t connect, receive;
  } cases[] = {
      {"DIAL", "N", COMMS_MEDIA_DIAL, 31, 32},
      {"GPRS", "Y", COMMS_MEDIA_GPRS, 41, 42},
      {"IP", "Yes", COMMS_MEDIA_IP, 51, 52},
      {"IP", "y", COMMS_MEDIA_IP, 51, 52},
      {"Gprs", "N", 0, 0, 0},
      {"", "Y", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + " SSL " + c.ssl);
    memset(&g_CommTxnParams, 0, sizeof g_CommTxnParams);
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    memset(g_CommTxnParams.szKeyName, 'x', 10);  // a key name left from before
    g_TranObj.nCommType = 0;
    Put("TRANSACTION.MEDIA", c.media);
    Put("ACQS._1.HOST.ETH._1.SSL", c.ssl);
    EXPECT_EQ(FillCommTxnParams(), c.medium);

    CommTxnParams want;
    memset(&want, 0, sizeof want);
    want.ucMedia = uint8_t(c.medium ? c.medium : int(COMMS_MEDIA_NONE));
    want.nConnectTimeout = c.connect;
    want.nRecvTimeout = c.receive;
    strcpy(want.szHostIp, "10.1.2.3");
    want.nHostPort = 8583;
    want.nMode = 2;
    if (c.ssl[0] == 'Y') {
      want.bSsl = 1;
      strcpy(want.szKeyName, "tmskey");
    }
    EXPECT_EQ(memcmp(&g_CommTxnParams, &want, sizeof want), 0) << "only the listed bytes are set";
    EXPECT_EQ(g_TranObj.nCommType, c.medium);
  }

  // Dial-up hands the modem its record; speeds outside the five dial at 2400.
  Put("TRANSACTION.MEDIA", "DIAL");
  for (auto speed : {std::make_pair("9600", 9600), std::make_pair("1200", 1200), std::make_pair("14400", 2400)}) {
    Put("TRANSACTION.DIALSPEED", speed.first);
    g_modemCalls = 0;
    FillCommTxnParams();
    ASSERT_EQ(g_modemCalls, 1);
    CommModemParams want;
    memset(&want, 0, sizeof want);
    want.nWord0 = 1;
    want.nDialSpeed = speed.second;
    want.nWord12 = 1;
    want.nConnectTimeout = 31;
    want.nWord20 = 60;
    want.nWord24 = 1;
    want.nWord28 = 97;
    want.ucByte34 = 14;
    EXPECT_EQ(memcmp(&g_modem, &want, sizeof want), 0) << speed.first;
  }
}

TEST_F(Connection, tls_link_verifies_the_host_against_the_tmskey_ca) {
  TlsHost host;
  PointAt(host.port());
  Put("TRANSACTION.MEDIA", "IP");
  Put("ACQS._1.HOST.ETH._1.SSL", "Y");
  EXPECT_EQ(ConnectToHost(0), 0);
  EXPECT_GE(Comms_GetSocketHandle(), 0);
  EXPECT_EQ(CloseConnection(0), 0);
  EXPECT_EQ(int(g_CommTxnParams.ucMedia), int(COMMS_MEDIA_NONE));
  const std::string trusted = ReadFileBytes(screen_.home().path("keys/tmskey.pem"));
  std::string foreign = ReadFileBytes(SourceDir() + "/Tests/unit/Comm/tls/foreign_ca.pem");
  ASSERT_FALSE(foreign.empty());
  memset(&g_TranObj, 0, sizeof g_TranObj);
  g_TranObj.TransType = TRANS_KEY_INJECTION;
  g_TranObj.AcqNo = 1;
  ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);

  // Both times: a terminal trusting another CA refuses the host (no link, and
  // the terminal management exchange reports a link failure), on the first
  // connect and once the link was being resumed from a kept session.
  for (bool kept_session : {false, true}) {
    SCOPED_TRACE(kept_session ? "after a resumed link" : "first connect");
    WriteFileBytes(screen_.home().path("keys/tmskey.pem"), trusted);
    if (kept_session) {
      for (int i = 0; i < 2; ++i) {  // an exchange, so the terminal has the host's session
        ASSERT_EQ(ConnectToHost(0), 0);
        ASSERT_EQ(Comms_Send("\x00\x01q", 3), COMMS_SENT);
        char reply[8];
        EXPECT_EQ(Comms_Recv(reply, sizeof reply), 4);
        EXPECT_EQ(CloseConnection(0), 0);
      }
      EXPECT_EQ(host.resumed(), 1);
    }
    WriteFileBytes(screen_.home().path("keys/tmskey.pem"), foreign);
    const int handshakes = host.handshakes();
    EXPECT_NE(ConnectToHost(0), 0);
    EXPECT_LT(Comms_GetSocketHandle(), 0);
    EXPECT_EQ(SendRecvPacketPlain(0), COMM_LINK_FAILED);
    EXPECT_EQ(host.handshakes(), handshakes);
  }
  EXPECT_EQ(host.resumed(), 1);
}

TEST_F(Connection, plain_tcp_when_ssl_is_not_y) {
  LoopbackListener listener;
  PointAt(listener.port());
  Put("TRANSACTION.MEDIA", "IP");
  Put("ACQS._1.HOST.ETH._1.SSL", "N");
  EXPECT_EQ(ConnectToHost(1), 0);
  int fd = listener.Accept();
  ASSERT_GE(fd, 0);
  // Plain TCP: the host sees the terminal's bytes as they are sent.
  ASSERT_EQ(Comms_Send("\x00\x03"
                       "abc",
                       5),
            COMMS_SENT);
  char got[5];
  ASSERT_TRUE(ReadExactFd(fd, got, 5));
  EXPECT_EQ(std::string(got + 2, 3), "abc");
  close(fd);

  RefusingPort refusing;
  PointAt(refusing.port());
  EXPECT_NE(ConnectToHost(0), 0);
}

TEST_F(Connection, gprs_link_stays_up_until_forced_or_after_a_failure) {
  LoopbackListener listener;
  PointAt(listener.port());
  Put("TRANSACTION.TIMEOUT.CONNECT.GPRS", "5");
  Put("TRANSACTION.TIMEOUT.RECEIVE.GPRS", "5");
  Put("ACQS._1.HOST.ETH._1.SSL", "N");
  struct Step {
    const char* media;  // as configured for the close
    int bForce;
    int release;
    bool staysUp;
  } steps[] = {
      {"GPRS", 0, 0, true}, {"Gprs", 0, 0, true}, {"GPRS", 1, 0, false}, {"gprs", 0, 1, false}, {"IP", 0, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.media) + " force " + std::to_string(s.bForce) + " release " + std::to_string(s.release));
    Put("TRANSACTION.MEDIA", "GPRS");
    bIsRelease = 0;
    ASSERT_EQ(ConnectToHost(0), 0);
    int fd = listener.Accept();
    ASSERT_GE(fd, 0);
    Put("TRANSACTION.MEDIA", s.media);
    bIsRelease = s.release;
    EXPECT_EQ(CloseConnectionQuiet(s.bForce), 0);
    EXPECT_EQ(Comms_GetSocketHandle() >= 0, s.staysUp);
    EXPECT_EQ(int(g_CommTxnParams.ucMedia), s.staysUp ? int(COMMS_MEDIA_GPRS) : int(COMMS_MEDIA_NONE));
    Comms_Disconnect();
    close(fd);
  }
  // With no link open a close of another medium still ends cleanly.
  g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
  Put("TRANSACTION.MEDIA", "IP");
  EXPECT_EQ(CloseConnection(0), 0);
}

}  // namespace
