// Host link against a scripted host on a thread: packets out and whole replies
// back on every medium, replies in pieces, replies too big, hosts that close or
// stall part-way or reset the link, and TLS with certificates made here (CA and
// server certificates by OpenSSL) checked for chain and host name, with the
// session resumed on the next connect but never in place of a verification.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comms.h"
#include "comms_internal.h"
#include "loopback.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

using namespace std::chrono_literals;

// Accepts one connection on a thread and runs the script on its socket.
class ScriptedHost {
 public:
  // The thread closes the socket when the script returns, so a script that simply ends is a host
  // that hangs up. If Accept fails, the script does not run and the thread ends.
  explicit ScriptedHost(std::function<void(int fd)> script)
      : thread_([this, script] {
          int c = listener_.Accept();
          if (c < 0) return;
          script(c);
          close(c);
        }) {}
  // Destroying a std::thread that is still joinable ends the program. Joining here also keeps the
  // script from outliving the locals it captured by reference, provided they are declared before
  // the host.
  ~ScriptedHost() { Join(); }
  uint16_t port() const { return listener_.port(); }
  // May be called more than once. Tests call it before they read what the script stored, since the
  // join is what makes the thread's writes visible to them.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  LoopbackListener listener_;  // before thread_: it listens before the thread starts
  std::thread thread_;
};

CommTxnParams Record(uint8_t medium, uint16_t port, uint32_t recv_s = 5, const char* host = "127.0.0.1") {
  CommTxnParams p;
  std::memset(&p, 0, sizeof p);
  p.ucMedia = medium;
  p.nConnectTimeout = 5;
  p.nRecvTimeout = recv_s;
  // Bounded by the field, since the TLS tests pass a host name here as well as an address.
  std::snprintf(p.szHostIp, sizeof p.szHostIp, "%s", host);
  p.nHostPort = port;
  p.nMode = 2;
  return p;
}

// Bytes 0..n-1 of a repeating pattern holding zero bytes.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  // The step 7 is odd, so 256 bytes in a row hold each value once. With seed 1 the first zero byte
  // is at index 73 (73 * 7 + 1 = 512), inside the 90-byte request, so code that stops at a zero
  // byte is caught. Different seeds keep request and reply apart.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) % 256);
  return s;
}

// TCP_NODELAY: a small packet leaves at once instead of waiting for the
// acknowledgement of what went before it.
bool SendsAtOnce(int fd) {
  int on = 0;
  socklen_t len = sizeof on;
  return getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len) == 0 && on != 0;
}

class CommsThreadsTest : public ::testing::Test {
 protected:
  // A terminal that refuses a reply closes while the host may still be writing; without this the
  // resulting SIGPIPE would kill the whole test program.
  static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }  // the hosts' own writes
  void TearDown() override {
    Comms_Deinitialize();
    pc::set_time_scale(1);
  }
  TempHome home_{false};
};

TEST_F(CommsThreadsTest, request_and_reply_round_trip_on_every_medium) {
  struct Case {
    uint8_t medium;
    bool app_frames;  // IP, GPRS, Wi-Fi: the application's own length prefix
  };
  const Case cases[] = {{COMMS_MEDIA_IP, true},
                        {COMMS_MEDIA_GPRS, true},
                        {COMMS_MEDIA_WIFI, true},
                        {COMMS_MEDIA_TMS_GPRS, true},
                        {COMMS_MEDIA_DIAL, false}};
  const std::string request = Pattern(90, 1), reply = Pattern(700, 2);
  for (const Case& c : cases) {
    std::string received;
    ScriptedHost host([&](int fd) {
      bool ok = false;
      received = ReadPrefixedFd(fd, ok);
      if (ok) WriteAllFd(fd, Prefixed(reply).data(), reply.size() + 2);
    });
    CommTxnParams rec = Record(c.medium, host.port());
    ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK) << int{c.medium};
    EXPECT_TRUE(SendsAtOnce(Comms_GetSocketHandle())) << int{c.medium};
    const std::string packet = c.app_frames ? Prefixed(request) : request;
    EXPECT_EQ(Comms_Send(packet.data(), static_cast<int>(packet.size())), COMMS_SENT) << int{c.medium};
    std::vector<char> buf(1024);
    int n = Comms_Recv(buf.data(), static_cast<int>(buf.size()));
    const std::string expected = c.app_frames ? Prefixed(reply) : reply;
    ASSERT_EQ(n, static_cast<int>(expected.size())) << int{c.medium};
    EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n)), expected) << int{c.medium};
    host.Join();
    EXPECT_EQ(received, request) << int{c.medium};  // on the wire: one length-prefixed packet
    Comms_Disconnect();
  }
}

TEST_F(CommsThreadsTest, reply_in_pieces_is_reassembled_and_the_next_reply_kept_apart) {
  const std::string first = Prefixed(Pattern(300, 3)), second = Prefixed("tail!");
  ScriptedHost host([&](int fd) {
    int one = 1;
    // Turns off the kernel's gathering of small writes, so each piece leaves by itself; the pauses
    // give the terminal time to meet them one by one.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The first reply is 302 bytes and goes out as 1, 119 and 182, the last piece joined by the 7
    // bytes of the second. The single byte splits even the length prefix.
    const std::string rest = first.substr(120) + second;  // the second reply right behind the first
    WriteAllFd(fd, first.data(), 1);
    std::this_thread::sleep_for(30ms);
    WriteAllFd(fd, first.data() + 1, 119);
    std::this_thread::sleep_for(30ms);
    WriteAllFd(fd, rest.data(), rest.size());
    char eof;
    ReadExactFd(fd, &eof, 1);  // until the terminal closes
  });
  CommTxnParams rec = Record(COMMS_MEDIA_GPRS, host.port());
  ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
  char buf[1024];
  int n = Comms_Recv(buf, sizeof buf);
  ASSERT_EQ(n, static_cast<int>(first.size()));
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), first);
  // The second reply may have arrived together with the end of the first, so the first call must
  // neither return those bytes nor lose them.
  n = Comms_Recv(buf, sizeof buf);
  ASSERT_EQ(n, static_cast<int>(second.size()));
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), second);
  Comms_Disconnect();
}

TEST_F(CommsThreadsTest, reply_longer_than_the_buffer_is_refused_without_writing_past_it) {
  struct Case {
    uint8_t medium;
    size_t body;
    int expected;
  };
  const Case cases[] = {
      {COMMS_MEDIA_IP, 1022, 1024},                // with its length: exactly the buffer
      {COMMS_MEDIA_IP, 1023, COMMS_ERR_TOO_BIG},   // one byte over
      {COMMS_MEDIA_IP, 65535, COMMS_ERR_TOO_BIG},  // largest length
      {COMMS_MEDIA_DIAL, 1024, 1024},              // dial-up: the bare packet fills it
      {COMMS_MEDIA_DIAL, 1025, COMMS_ERR_TOO_BIG},
  };
  for (const Case& c : cases) {
    const std::string reply = Prefixed(Pattern(c.body, 4));
    ScriptedHost host([&](int fd) { WriteAllFd(fd, reply.data(), reply.size()); });
    CommTxnParams rec = Record(c.medium, host.port());
    ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK);
    std::vector<unsigned char> buf(1024 + 64, 0xEE);
    EXPECT_EQ(Comms_Recv(buf.data(), 1024), c.expected) << c.body;
    for (size_t i = 1024; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << c.body << " byte " << i;
    if (c.expected < 0) {
      EXPECT_EQ(Comms_GetSocketHandle(), -1) << c.body;
    }
    host.Join();
    Comms_Disconnect();
  }
}

TEST_F(CommsThreadsTest, host_closing_or_stalling_part_way_through_a_reply_is_an_error) {
  struct Case {
    const char* what;
    std::string sent;  // what the host sends before it closes or stalls
    bool stall;        // stays silent until the terminal gives up
    int expected;
  };
  // The explicit size 2 is needed: the literal begins with a zero byte and would otherwise give an
  // empty string.
  const std::string head = std::string("\x00\x64", 2);  // declares 100 bytes
  const Case cases[] = {
      {"closed before the reply", "", false, COMMS_ERR_LINK},
      {"closed inside the length", head.substr(0, 1), false, COMMS_ERR_LINK},
      {"closed after the length", head, false, COMMS_ERR_LINK},
      {"closed after 10 of 100 bytes", head + Pattern(10, 5), false, COMMS_ERR_LINK},
      {"stalled after 10 of 100 bytes", head + Pattern(10, 5), true, COMMS_ERR_TIMEOUT},
  };
  // The receive time-out of 1 s becomes 100 ms for the stalled case.
  pc::set_time_scale(10);
  for (const Case& c : cases) {
    ScriptedHost host([&](int fd) {
      WriteAllFd(fd, c.sent.data(), c.sent.size());
      if (c.stall) {
        char eof;
        // Returns once the terminal has closed its side, so the stalled case ends only because
        // Comms_Recv drops the link when it gives up.
        ReadExactFd(fd, &eof, 1);  // until the terminal closes
      }
    });
    CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port(), 1);
    ASSERT_EQ(Comms_Connect(1, &rec), COMMS_OK) << c.what;
    char buf[1024];
    EXPECT_EQ(Comms_Recv(buf, sizeof buf), c.expected) << c.what;
    // Bytes of a broken reply cannot be matched up again, so closing and stalling alike leave no
    // link behind.
    EXPECT_EQ(Comms_Send("x", 1), COMMS_SEND_NO_LINK) << c.what;  // the link is gone
    host.Join();
  }
}

TEST_F(CommsThreadsTest, send_on_a_link_the_host_has_reset_reports_nothing_sent) {
  std::promise<void> connected;
  ScriptedHost host([&connected](int fd) {
    // Holds the reset back until Comms_Connect has returned; otherwise it could hit the connect
    // instead of the send.
    connected.get_future().wait();
    // Lingering with a time of zero makes the close that follows the script send a reset instead
    // of an orderly end.
    linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  });
  CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port());
  int result = Comms_Connect(1, &rec);
  // Comes before the ASSERT on purpose: leaving the test earlier would have the host's destructor
  // join a thread that still waits for this promise.
  connected.set_value();
  ASSERT_EQ(result, COMMS_OK);
  host.Join();
  pollfd p{Comms_GetSocketHandle(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);  // the reset has arrived
  // Nothing of this packet has gone out, unlike COMMS_SEND_BROKEN, where the host may have part of
  // it. The failure also drops the link, hence COMMS_SEND_NO_LINK for the same packet next.
  EXPECT_EQ(Comms_Send("\x00\x01z", 3), COMMS_SEND_LINK_DOWN);
  EXPECT_EQ(Comms_Send("\x00\x01z", 3), COMMS_SEND_NO_LINK);
}

// ---- TLS ----

struct KeyCert {
  // Empty until MakeCert fills it; the deleters hand key and certificate back to OpenSSL.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
};

// Returns void because ASSERT_NE needs that. X509_add_ext stores a copy, so the extension made
// here is still ours to free; -1 appends it.
void AddExt(X509* x, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  ASSERT_NE(e, nullptr) << value;
  X509_add_ext(x, e, -1);
  X509_EXTENSION_free(e);
}

// A CA certificate (issuer null) or a server certificate for `san` signed by issuer.
void MakeCert(KeyCert& out, const char* cn, const KeyCert* issuer, const char* san) {
  static long serial = 1;
  out.key.reset(EVP_EC_gen("P-256"));
  ASSERT_TRUE(out.key);
  out.cert.reset(X509_new());
  X509* x = out.cert.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 86400);
  X509_set_pubkey(x, out.key.get());
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                             -1, -1, 0);
  X509* signer = issuer ? issuer->cert.get() : x;
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, signer, x, nullptr, nullptr, 0);
  if (issuer == nullptr) {
    AddExt(x, &ctx, NID_basic_constraints, "critical,CA:TRUE");
    AddExt(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExt(x, &ctx, NID_basic_constraints, "CA:FALSE");
    AddExt(x, &ctx, NID_ext_key_usage, "serverAuth");
    AddExt(x, &ctx, NID_subject_alt_name, san);
  }
  ASSERT_GT(X509_sign(x, issuer ? issuer->key.get() : out.key.get(), EVP_sha256()), 0);
}

void WritePem(const std::string& path, X509* cert) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  PEM_write_X509(f, cert);
  std::fclose(f);
}

// Reads one length-prefixed request and answers it with `reply`; the request's
// body (as much of it as came).
std::string AnswerOneRequest(SSL* ssl, const std::string& reply) {
  unsigned char len[2];
  if (SSL_read(ssl, len, 2) != 2) return std::string();
  std::string body((size_t{len[0]} << 8) | len[1], '\0');
  size_t got = 0;
  while (got < body.size()) {
    int r = SSL_read(ssl, body.data() + got, static_cast<int>(body.size() - got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  const std::string out = Prefixed(reply);
  SSL_write(ssl, out.data(), static_cast<int>(out.size()));
  return body.substr(0, got);
}

using ServerContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

// A server context presenting `server`, at most TLS version max_version (0: the newest).
ServerContext MakeServerContext(const KeyCert& server, int max_version = 0) {
  ServerContext ctx(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  SSL_CTX_use_certificate(ctx.get(), server.cert.get());
  SSL_CTX_use_PrivateKey(ctx.get(), server.key.get());
  if (max_version != 0) SSL_CTX_set_max_proto_version(ctx.get(), max_version);
  return ctx;
}

// A TLS host: answers one length-prefixed request with `reply` when the
// handshake succeeds; `handshake_ok` tells whether it did.
class TlsHost {
 public:
  TlsHost(const KeyCert& server, std::string reply)
      : host_([this, &server, reply](int fd) {
          ServerContext ctx = MakeServerContext(server);
          SSL* ssl = SSL_new(ctx.get());
          SSL_set_fd(ssl, fd);
          if (SSL_accept(ssl) == 1) {
            handshake_ok_ = true;
            received_ = AnswerOneRequest(ssl, reply);
            SSL_shutdown(ssl);
          }
          SSL_free(ssl);
        }) {}
  uint16_t port() const { return host_.port(); }
  void Join() { host_.Join(); }
  bool handshake_ok() const { return handshake_ok_; }
  const std::string& received() const { return received_; }

 private:
  bool handshake_ok_ = false;
  std::string received_;
  ScriptedHost host_;  // last: its thread starts once the members above exist
};

// A TLS host on one port serving one connection after another, the i-th under
// contexts[i]: the same context twice can resume the sessions it issued, another
// context cannot. Each connection whose handshake succeeds answers one request.
class SerialTlsHost {
 public:
  struct Seen {
    bool handshake_ok = false;
    bool resumed = false;
    int group = NID_undef;  // the key exchange's group
  };

  explicit SerialTlsHost(std::vector<SSL_CTX*> contexts)
      : thread_([this, contexts] {
          for (SSL_CTX* ctx : contexts) {
            int fd = listener_.Accept();
            if (fd < 0) return;
            Seen seen;
            SSL* ssl = SSL_new(ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
              seen.handshake_ok = true;
              seen.resumed = SSL_session_reused(ssl) == 1;
              seen.group = SSL_get_negotiated_group(ssl);
              AnswerOneRequest(ssl, "ok");
              SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(fd);
            std::lock_guard<std::mutex> lock(mu_);
            seen_.push_back(seen);
          }
        }) {}
  ~SerialTlsHost() { Join(); }
  uint16_t port() const { return listener_.port(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // What the i-th connection looked like from the host (all false until it ended).
  Seen seen(size_t i) {
    std::lock_guard<std::mutex> lock(mu_);
    return i < seen_.size() ? seen_[i] : Seen();
  }

 private:
  LoopbackListener listener_;
  std::mutex mu_;
  std::vector<Seen> seen_;
  std::thread thread_;  // last: it starts once the members above exist
};

class CommsTlsTest : public CommsThreadsTest {
 protected:
  static void SetUpTestSuite() {
    CommsThreadsTest::SetUpTestSuite();
    MakeCert(ca_, "Test Root", nullptr, nullptr);
    MakeCert(other_ca_, "Other Root", nullptr, nullptr);
    MakeCert(good_, "host", &ca_, "IP:127.0.0.1,DNS:localhost");
    MakeCert(elsewhere_, "elsewhere", &ca_, "DNS:elsewhere.example");
  }
  // Connects to 127.0.0.1:port over TLS with key "tmskey" and, when that
  // succeeds, makes one exchange (the client takes the host's session tickets
  // from in front of the reply) and disconnects. Comms_Connect's result.
  static int ConnectAndExchange(uint16_t port) {
    CommTxnParams rec = Record(COMMS_MEDIA_IP, port);
    rec.bSsl = 1;
    std::strcpy(rec.szKeyName, "tmskey");
    int result = Comms_Connect(1, &rec);
    if (result != COMMS_OK) return result;
    EXPECT_TRUE(SendsAtOnce(Comms_GetSocketHandle()));
    const std::string packet = Prefixed("request");
    EXPECT_EQ(Comms_Send(packet.data(), static_cast<int>(packet.size())), COMMS_SENT);
    char buf[64];
    EXPECT_EQ(Comms_Recv(buf, sizeof buf), 4);
    Comms_Disconnect();
    return result;
  }
  void Trust(const KeyCert& ca) { WritePem(home_.path("keys/tmskey.pem"), ca.cert.get()); }

  static KeyCert ca_, other_ca_, good_, elsewhere_;
};
KeyCert CommsTlsTest::ca_, CommsTlsTest::other_ca_, CommsTlsTest::good_, CommsTlsTest::elsewhere_;

TEST_F(CommsTlsTest, tls_link_needs_a_trusted_certificate_naming_the_host) {
  struct Case {
    const char* what;
    const KeyCert* trusted;  // CA written as the key's file; null: a file with no certificate
    const KeyCert* server;
    const char* host;
    int expected;
  };
  const Case cases[] = {
      {"right CA, IP address named", &ca_, &good_, "127.0.0.1", COMMS_OK},
      {"right CA, host name named", &ca_, &good_, "localhost", COMMS_OK},
      {"other CA", &other_ca_, &good_, "127.0.0.1", COMMS_ERR_TLS},
      {"certificate for another name, by IP", &ca_, &elsewhere_, "127.0.0.1", COMMS_ERR_TLS},
      {"certificate for another name, by name", &ca_, &elsewhere_, "localhost", COMMS_ERR_TLS},
      {"CA file holding no certificate", nullptr, &good_, "127.0.0.1", COMMS_ERR_TLS_SETUP},
  };
  const std::string request = Pattern(60, 6), reply = Pattern(200, 7);
  for (const Case& c : cases) {
    if (c.trusted != nullptr) {
      // Must be in place before Comms_Connect; "tmskey" in the record leads to this path. Each
      // case overwrites the file of the one before.
      WritePem(home_.path("keys/tmskey.pem"), c.trusted->cert.get());
    } else {
      WriteFileBytes(home_.path("keys/tmskey.pem"), "not a certificate\n");
    }
    TlsHost host(*c.server, reply);
    CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port(), 5, c.host);
    rec.bSsl = 1;
    std::strcpy(rec.szKeyName, "tmskey");
    ASSERT_EQ(Comms_Connect(1, &rec), c.expected) << c.what;
    if (c.expected == COMMS_OK) {
      const std::string packet = Prefixed(request);
      EXPECT_EQ(Comms_Send(packet.data(), static_cast<int>(packet.size())), COMMS_SENT) << c.what;
      char buf[1024];
      int n = Comms_Recv(buf, sizeof buf);
      ASSERT_EQ(n, static_cast<int>(reply.size() + 2)) << c.what;
      EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), Prefixed(reply)) << c.what;
      EXPECT_EQ(Comms_Disconnect(), 0);
    } else {
      EXPECT_EQ(Comms_Send("\x00\x01z", 3), COMMS_SEND_NO_LINK) << c.what;
    }
    host.Join();
    // Both ends must agree: a terminal that finished the handshake and checked the certificate
    // afterwards would fail here, because the host would have seen it succeed.
    EXPECT_EQ(host.handshake_ok(), c.expected == COMMS_OK) << c.what;
    if (c.expected == COMMS_OK) {
      EXPECT_EQ(host.received(), request) << c.what;
    }
  }
}

TEST_F(CommsTlsTest, tls_handshake_with_a_silent_host_ends_at_the_connect_time_out) {
  // A valid CA file, so the connect gets past the TLS set-up and reaches the handshake.
  WritePem(home_.path("keys/tmskey.pem"), ca_.cert.get());
  ScriptedHost host([](int fd) {
    char buf[512];
    // Ends when the terminal closes the connection, which lets the host's destructor join.
    while (recv(fd, buf, sizeof buf, 0) > 0) {  // takes the client hello, never answers
    }
  });
  pc::set_time_scale(10);
  CommTxnParams rec = Record(COMMS_MEDIA_IP, host.port());
  // The TCP connect succeeds at once, so this limit, 1 s / 10 = 100 ms, has to cover the handshake
  // as well.
  rec.nConnectTimeout = 1;
  rec.bSsl = 1;
  std::strcpy(rec.szKeyName, "tmskey");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Comms_Connect(1, &rec), COMMS_ERR_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 900ms);
  EXPECT_EQ(Comms_GetSocketHandle(), -1);
}

TEST_F(CommsTlsTest, next_connect_to_the_host_resumes_its_session_over_x25519_on_one_context) {
  const unsigned built = pc::comms::tls_contexts_built();
  Trust(ca_);
  for (int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    ServerContext server = MakeServerContext(good_, version);
    SerialTlsHost host({server.get(), server.get(), server.get()});
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ConnectAndExchange(host.port()), COMMS_OK) << version << " #" << i;
    host.Join();
    EXPECT_FALSE(host.seen(0).resumed) << version;
    EXPECT_EQ(host.seen(0).group, NID_X25519) << version << ": " << OBJ_nid2sn(host.seen(0).group);
    for (size_t i : {1, 2}) {
      EXPECT_TRUE(host.seen(i).handshake_ok) << version << " #" << i;
      EXPECT_TRUE(host.seen(i).resumed) << version << " #" << i;
    }
  }
  // Six connects, one CA file: one context.
  EXPECT_EQ(pc::comms::tls_contexts_built(), built + 1);
}

TEST_F(CommsTlsTest, kept_session_never_stands_in_for_a_certificate_check) {
  // One port, one host context (which can resume what it issued) but for
  // step 5: a server holding a certificate for another name, which cannot.
  for (int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
    Comms_Deinitialize();
    const unsigned built = pc::comms::tls_contexts_built();
    ServerContext server = MakeServerContext(good_, version), impostor = MakeServerContext(elsewhere_, version);
    SerialTlsHost host(
        {server.get(), server.get(), server.get(), server.get(), impostor.get(), server.get(), server.get()});
    struct Step {
      const char* what;
      const KeyCert* trusted;
      bool deinitialize_first;
      int expected;
      bool resumed;
      unsigned contexts;  // built since the start
    };
    const Step steps[] = {
        {"first connect", &ca_, false, COMMS_OK, false, 1},
        {"second connect", &ca_, false, COMMS_OK, true, 1},
        {"CA file now another CA", &other_ca_, false, COMMS_ERR_TLS, false, 2},
        {"CA file back: the session went with the change", &ca_, false, COMMS_OK, false, 3},
        {"a server that cannot resume, certificate for another name", &ca_, false, COMMS_ERR_TLS, false, 3},
        {"after that failure: a full handshake again", &ca_, false, COMMS_OK, false, 3},
        {"after Comms_Deinitialize: a new context, a full handshake", &ca_, true, COMMS_OK, false, 4},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& s = steps[i];
      Trust(*s.trusted);
      if (s.deinitialize_first) Comms_Deinitialize();
      EXPECT_EQ(ConnectAndExchange(host.port()), s.expected) << version << ": " << s.what;
      EXPECT_EQ(pc::comms::tls_contexts_built(), built + s.contexts) << version << ": " << s.what;
      if (s.expected != COMMS_OK) {
        EXPECT_EQ(Comms_GetSocketHandle(), -1) << version << ": " << s.what;
      }
    }
    host.Join();
    for (size_t i = 0; i < std::size(steps); ++i) {
      EXPECT_EQ(host.seen(i).handshake_ok, steps[i].expected == COMMS_OK) << version << ": " << steps[i].what;
      EXPECT_EQ(host.seen(i).resumed, steps[i].resumed) << version << ": " << steps[i].what;
    }
  }
}

}  // namespace
