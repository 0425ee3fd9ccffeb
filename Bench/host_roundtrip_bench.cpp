// Round trip of one request to the host simulator over TLS on loopback - connect,
// request built, MACed and sent, the reply received and checked, link closed -
// beside a bare TLS connect and echo of a packet of the same size to a minimal
// OpenSSL echo server in the same run (same certificate, CA file, verification
// and key-exchange groups, its own process as hostsim is), in alternating runs:
//   1. the terminal (its session resumed, as it does from the second connect on)
//      against a bare echo whose session is resumed too: the goal figure;
//   2. the same against a bare echo with a full handshake every time;
//   3. the terminal's link alone (Comms_Connect, Comms_Send, Comms_Recv,
//      Comms_Disconnect) echoing the same packet with the same echo server,
//      against the bare echo (resumed): the link without the exchange's own
//      work (request, MACs, reply checks) and without hostsim's.
//   host_roundtrip_bench [rounds]   (default 300: each figure takes 2 x rounds round trips)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "PacketExchange.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "VisualText.h"
#include "bench_timing.h"
#include "comms.h"
#include "config.h"
#include "temp_home.h"

namespace {

// The terminal's own choice of groups (Platform/pc/comms_tls.cpp).
const char kGroups[] = "X25519:P-256:P-384:P-521";

void SetImportValue(std::string& text, const std::string& key, const std::string& value) {
  size_t at = text.find(key + "=");
  size_t end = text.find('\n', at);
  text.replace(at, end - at, key + "=" + value);
}

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool SslWriteAll(SSL* ssl, const char* p, size_t n) {
  while (n > 0) {
    int r = SSL_write(ssl, p, static_cast<int>(n));
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool SslReadAll(SSL* ssl, char* p, size_t n) {
  while (n > 0) {
    int r = SSL_read(ssl, p, static_cast<int>(n));
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// The echo server: one connection at a time, each frame (2-byte length and
// body) sent back as it came. Runs in a child process until killed.
[[noreturn]] void ServeEcho(int listen_fd, const std::string& cert, const std::string& key) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    std::fprintf(stderr, "echo server: no certificate\n");
    _exit(1);
  }
  for (;;) {
    int fd = accept(listen_fd, nullptr, nullptr);
    if (fd < 0) continue;
    NoDelay(fd);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      char frame[2 + 65535];
      while (SslReadAll(ssl, frame, 2)) {
        size_t n = (size_t(uint8_t(frame[0])) << 8) | uint8_t(frame[1]);
        if (!SslReadAll(ssl, frame + 2, n) || !SslWriteAll(ssl, frame, n + 2)) break;
      }
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    close(fd);
  }
}

// A bare TLS client of the echo server, set up as the terminal's link is.
class EchoClient {
 public:
  EchoClient(uint16_t port, const std::string& ca_file, size_t packet) : port_(port), frame_(packet + 2, 'q') {
    frame_[0] = char(packet >> 8);
    frame_[1] = char(packet & 0xFF);
    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set1_groups_list(ctx_, kGroups);
    ok_ = SSL_CTX_load_verify_locations(ctx_, ca_file.c_str(), nullptr) == 1;
  }
  ~EchoClient() {
    if (session_ != nullptr) SSL_SESSION_free(session_);
    SSL_CTX_free(ctx_);
  }

  // One connect, handshake (resuming the last session when `resume`), echo of
  // the packet, close. false on any failure.
  bool RoundTrip(bool resume) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    NoDelay(fd);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    if (resume && session_ != nullptr) SSL_set_session(ssl, session_);
    ok = ok && SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK;
    std::string back(frame_.size(), '\0');
    ok = ok && SslWriteAll(ssl, frame_.data(), frame_.size()) && SslReadAll(ssl, back.data(), back.size()) &&
         back == frame_;
    if (ok && resume) {
      resumed_ += SSL_session_reused(ssl);
      if (session_ != nullptr) SSL_SESSION_free(session_);
      session_ = SSL_get1_session(ssl);  // the newest ticket, taken in front of the echo
    }
    if (ok) SSL_shutdown(ssl);
    SSL_free(ssl);
    close(fd);
    return ok;
  }
  bool ready() const { return ok_; }
  long resumed() const { return resumed_; }

 private:
  uint16_t port_;
  std::string frame_;
  SSL_CTX* ctx_ = nullptr;
  SSL_SESSION* session_ = nullptr;
  bool ok_ = false;
  long resumed_ = 0;
};

std::string FirstExisting(const std::vector<std::string>& dirs) {
  for (const std::string& d : dirs)
    if (!ReadFileBytes(d + "/server.crt").empty() && !ReadFileBytes(d + "/server.key").empty()) return d;
  return std::string();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  if (rounds < 1) rounds = 1;
  signal(SIGPIPE, SIG_IGN);
  TempHome home;

  // The echo server, on the certificate hostsim presents.
  std::string certDir =
      FirstExisting({home.path("hostsim"), home.path("keys/hostsim"), SourceDir() + "/Resources/provisioning/hostsim"});
  if (certDir.empty()) {
    std::fprintf(stderr, "no host certificate\n");
    return 1;
  }
  int lfd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t alen = sizeof addr;
  if (bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(lfd, 16) != 0 ||
      getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) {
    std::fprintf(stderr, "echo server cannot listen\n");
    return 1;
  }
  pid_t echo = fork();
  if (echo == 0) ServeEcho(lfd, certDir + "/server.crt", certDir + "/server.key");
  close(lfd);

  std::string out = home.path("hostsim.out");
  pid_t host = fork();
  if (host == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    std::string exe = BuildDir() + "/Tools/hostsim/hostsim";
    execl(exe.c_str(), exe.c_str(), "--home", home.root().c_str(), "--port", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto stop = [&] {
    kill(host, SIGTERM);
    kill(echo, SIGTERM);
    waitpid(host, nullptr, 0);
    waitpid(echo, nullptr, 0);
  };
  std::smatch m;
  std::string port;
  for (int i = 0; i < 1000 && port.empty(); ++i) {
    std::string text = ReadFileBytes(out);
    if (std::regex_search(text, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+) tls"))) port = m[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (port.empty()) {
    std::fprintf(stderr, "host simulator did not start over TLS\n");
    stop();
    return 1;
  }
  std::string import = ReadFileBytes(home.path("appcfg/QELPOS.txt"));
  SetImportValue(import, "TMS_ZORVA.HOST.TCP.PORT", port);
  SetImportValue(import, "ACQS._1.HOST.ETH._1.PORT", port);
  WriteFileBytes(home.path("appcfg/QELPOS.txt"), import);

  InitTextMutex();
  LoadMasterKeys();
  OpenConfigStore();
  Journal_Init();
  SetCfgInt("TRANSACTION.STAN", 1);

  // The terminal's exchange: key injection (its MAC key is provisioned).
  int stan = 0, failures = 0;
  auto terminal = [&] {
    ClearTranObjects();
    g_TranObj.TransType = TRANS_KEY_INJECTION;  // its MAC key is provisioned
    SetCommReqField_5390();
    SetCfgInt("TRANSACTION.STAN", ++stan % 999999 + 1);
    return SecondsOf([&] {
      if (SendRecvPacketPlain(0) != 0) ++failures;
      CloseConnection(1);
    });
  };
  // The echo carries a packet of the size of the terminal's request.
  EchoClient bare(ntohs(addr.sin_port), home.path("keys/tmskey.pem"), 120);
  if (!bare.ready()) {
    std::fprintf(stderr, "no CA file for the echo client\n");
    stop();
    return 1;
  }
  bool echoOk = true;
  auto echoResumed = [&] { return SecondsOf([&] { echoOk = bare.RoundTrip(true) && echoOk; }); };
  auto echoFull = [&] { return SecondsOf([&] { echoOk = bare.RoundTrip(false) && echoOk; }); };

  // The terminal's link to the echo server, as the connection record makes it.
  CommTxnParams rec;
  memset(&rec, 0, sizeof rec);
  rec.ucMedia = COMMS_MEDIA_IP;
  rec.nConnectTimeout = 5;
  rec.nRecvTimeout = 5;
  strcpy(rec.szHostIp, "127.0.0.1");
  rec.nHostPort = ntohs(addr.sin_port);
  rec.bSsl = 1;
  strcpy(rec.szKeyName, "tmskey");
  std::string packet(122, 'q');
  packet[0] = 0;
  packet[1] = 120;
  bool linkOk = true;
  auto link = [&] {
    return SecondsOf([&] {
      char back[256];
      linkOk = Comms_Connect(1, &rec) == COMMS_OK &&
               Comms_Send(packet.data(), static_cast<int>(packet.size())) == COMMS_SENT &&
               Comms_Recv(back, sizeof back) == static_cast<int>(packet.size()) && linkOk;
      Comms_Disconnect();
    });
  };

  RatioFigure resumed{}, full{}, linkOnly{};
  Quiet([&] {    // the exchange's own progress lines
    terminal();  // warm-up: the first connect of each makes the session the next ones resume
    echoResumed();
    link();
    resumed = AlternatingRatio(rounds, terminal, echoResumed);
    full = AlternatingRatio(rounds, terminal, echoFull);
    linkOnly = AlternatingRatio(rounds, link, echoResumed);
  });
  stop();
  if (failures != 0 || !echoOk || !linkOk) {
    std::fprintf(stderr, "%d exchanges failed%s%s\n%s", failures, echoOk ? "" : ", the bare echo failed",
                 linkOk ? "" : ", the link's echo failed", ReadFileBytes(home.path("hostsim.log.jsonl")).c_str());
    return 1;
  }
  std::printf("%d alternating rounds each; the bare echo resumed %ld of its %d connects offering a session\n", rounds,
              bare.resumed(), 2 * rounds + 1);
  PrintRatio("host round trip over TLS", "bare TLS echo (resumed)", resumed);
  PrintRatio("host round trip over TLS", "bare TLS echo (full handshake)", full);
  PrintRatio("terminal link's TLS echo", "bare TLS echo (resumed)", linkOnly);
  return 0;
}
