// A purchase in the real program, from the swipe on the idle screen to the
// customer receipt's PNG, against the host simulator on loopback over TLS: QELPOS
// in a fresh home (terminal management run once first: key '2', its access code,
// keys, parameters and Sheba list), then for every run the documented card swiped
// through the control channel, key '1' on the customer menu, amount 50000, PIN
// 1234, and the wait until the customer copy is written (home/printer/NNNN.png).
// The customer copy is printed at once and no merchant copy is asked for
// (TERMINAL.FIRSTPRINT=1, TERMINAL.SECONDPRINT=0); the link is opened while the
// customer types (TRANSACTION.PREDIAL=Y).
//
// Two figures: the whole purchase from the swipe (with the keys pressed one at a
// time as each screen takes them, as the end-to-end tests press them: about 25 ms
// a key of the driver's own), and the terminal's part alone, from the PIN's Enter
// to the receipt's PNG (PIN block, request, reply, records, the printout with its
// paper poll). Yardstick, in alternating runs: a bare TLS connect and full
// handshake with the same hostsim (same CA file, verification of the chain and of
// the IP address, X25519 first), then close.
//
// QELPOS ends at once while another copy of the same program file runs: run this
// bench alone (not beside idle_cpu_bench).
//
// Usage: swipe_receipt_bench [rounds (7)]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "hostsim_process.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kTrack2[] = "6037991234567890=2712101";  // the documented test card
const char kAccessCode[] = "5913";                  // TERMINAL.PASSWORDS.TMS of the default provisioning

// The host simulator, stopped by Fail too (exit runs no destructor of main's).
std::unique_ptr<HostSim> g_host;

void Fail(TerminalProcess& term, const std::string& what) {
  std::fprintf(stderr, "swipe receipt bench: %s\nframe: %s\n%s", what.c_str(), term.Command("frame").c_str(),
               term.Output().c_str());
  term.Kill();
  g_host.reset();
  std::exit(1);
}

void Expect(TerminalProcess& term, const std::string& screen, int timeoutMs = 30000) {
  if (!WaitFrameTextOn(term, screen, timeoutMs)) Fail(term, "waiting for " + screen);
}

size_t Printouts(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".png";
  return n;
}

// Key '2', the access code, yes on the confirmation, no to the print question;
// back on the idle screen once the downloads are over.
void RunDownloads(TerminalProcess& term) {
  PressKeyOn(term, "2");
  Expect(term, "GetPass_Manager.png");
  TypeKeysOn(term, kAccessCode);
  PressKeyOn(term, "enter");
  Expect(term, "Confirm_GetParam.png");
  PressKeyOn(term, "enter");
  bool answered = false;
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
    std::string frame = term.Command("frame");
    if (!answered && frame.find("Config_ok.png") != std::string::npos) {
      term.Command("touch 75 170");
      answered = true;
    }
    if (answered && frame.find("../images/ads") != std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Fail(term, "the downloads did not end on the idle screen");
}

// A bare TLS client of hostsim, verifying as the terminal's link does.
class HandshakeClient {
 public:
  HandshakeClient(uint16_t port, const std::string& caFile) : port_(port) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set1_groups_list(ctx_, "X25519:P-256:P-384:P-521");
    ok_ = SSL_CTX_load_verify_locations(ctx_, caFile.c_str(), nullptr) == 1;
  }
  ~HandshakeClient() { SSL_CTX_free(ctx_); }
  bool ready() const { return ok_; }

  // Connect, full handshake, close; false on any failure.
  bool Once() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    ok = ok && SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK;
    if (ok) SSL_shutdown(ssl);
    SSL_free(ssl);
    close(fd);
    return ok;
  }

 private:
  uint16_t port_;
  SSL_CTX* ctx_ = nullptr;
  bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (rounds < 1) rounds = 1;

  TerminalProcess term;
  g_host = std::make_unique<HostSim>(term.home());
  HostSim& host = *g_host;
  if (host.port().empty()) Fail(term, "hostsim did not start");
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
  {
    std::ofstream out(term.path("appcfg/QELPOS.txt"), std::ios::app);
    out << "TRANSACTION.PREDIAL=Y\nTERMINAL.FIRSTPRINT=1\nTERMINAL.SECONDPRINT=0\n";
  }
  term.Start();
  if (!term.WaitReady()) Fail(term, "no control channel");
  Expect(term, "../images/ads");
  RunDownloads(term);

  HandshakeClient bare(static_cast<uint16_t>(std::atoi(host.port().c_str())), term.path("keys/tmskey.pem"));
  if (!bare.ready() || !bare.Once()) Fail(term, "no TLS handshake with hostsim");

  std::string printer = term.path("printer");
  std::vector<double> tail, approval;
  // One purchase: its seconds from the swipe; `tail` gets those from the PIN's Enter.
  auto purchase = [&] {
    Expect(term, "../images/ads");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pass settles in its wait
    size_t before = Printouts(printer);
    auto t0 = Clock::now();
    if (term.Command("swipe " + std::string(kTrack2)) != "OK") Fail(term, "swipe refused");
    Expect(term, "mnu_Customer.png");
    PressKeyOn(term, "1");
    Expect(term, "GetAmount.png");
    TypeKeysOn(term, "50000");
    PressKeyOn(term, "enter");
    Expect(term, "GetPin_");
    TypeKeysOn(term, "1234");
    auto t1 = Clock::now();
    term.Command("key enter");
    // The approval message (its melody, then its second on the screen, come
    // before the printout).
    for (auto end = Clock::now() + std::chrono::seconds(60);
         term.Command("frame").find("Msg_Trans_ok.png") == std::string::npos;) {
      if (Clock::now() > end) Fail(term, "no approval message");
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    approval.push_back(std::chrono::duration<double>(Clock::now() - t1).count());
    // The pre-printed header, then the customer copy.
    for (auto end = Clock::now() + std::chrono::seconds(60); Printouts(printer) < before + 2;) {
      if (Clock::now() > end) Fail(term, "no customer copy");
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    auto t2 = Clock::now();
    tail.push_back(std::chrono::duration<double>(t2 - t1).count());
    return std::chrono::duration<double>(t2 - t0).count();
  };
  bool handshakes = true;
  std::vector<double> shakes;
  auto handshake = [&] {
    double s = SecondsOf([&] { handshakes = bare.Once() && handshakes; });
    shakes.push_back(s);
    return s;
  };

  purchase();  // the first one fills the picture cache and the session
  handshake();
  tail.clear();
  approval.clear();
  shakes.clear();
  RatioFigure first = AlternatingRatio(rounds, purchase, handshake);
  if (!handshakes) Fail(term, "a handshake failed");

  std::vector<std::string> requests = host.Requests();
  size_t sales = 0;
  for (const std::string& r : requests) sales += JsonField(r, "mti") == "0200";
  std::printf("swipe to receipt: %d purchases on loopback (%zu sales logged by hostsim)\n", rounds + 1, sales);
  PrintRatio("swipe to the customer receipt's PNG (keys pressed as screens take them)", "bare TLS handshake", first);
  PrintRatio("PIN's Enter to the customer receipt's PNG", "bare TLS handshake", RatioOf(tail, shakes));
  PrintRatio("PIN's Enter to the approval message", "bare TLS handshake", RatioOf(approval, shakes));
  term.Kill();
  g_host.reset();
  return sales == static_cast<size_t>(rounds + 1) ? 0 : 1;
}
