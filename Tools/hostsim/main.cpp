// hostsim: the payment host on loopback. Listens on 127.0.0.1 (plain TCP or
// TLS), reads 2-byte-length frames (TPDU + ISO 8583 message), answers each as
// the host does or as scripted, logs one JSON line per request, and takes
// script commands on a Unix control socket (control_socket.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "control_socket.h"
#include "host.h"
#include "host_crypto.h"

#ifndef HOSTSIM_SOURCE_DIR
// The build can supply the source directory. Without it, the last certificate directory that main
// searches is relative to the working directory.
#define HOSTSIM_SOURCE_DIR "."
#endif

namespace {

using hostsim::Host;

struct Options {
  std::string home, script, log, control, cert, key, command;
  int port = -1;
  int tls = -1;  // -1 from the provisioning
  long control_idle_ms = 60000;
};

void Usage() {
  std::cerr << "usage: hostsim --home DIR [--port N] [--tls|--plain] [--script FILE] [--log FILE]\n"
               "               [--control SOCK] [--control-idle MS] [--cert FILE --key FILE]\n"
               "       hostsim --home DIR [--control SOCK] --command 'LINE'   (to a running hostsim)\n";
}

// A key of the terminal's provisioning (KEY=VALUE lines), or "": the import file
// while the terminal has not consumed it yet, else the host's own copy in
// home/hostsim, which holds only the keys read here (ids, port, TLS flag).
std::string ProvisionedValue(const std::string& home, const std::string& key) {
  std::ifstream in(home + "/appcfg/QELPOS.txt");
  if (!in) in.open(home + "/hostsim/QELPOS.txt");
  for (std::string line; std::getline(in, line);) {
    // Comparing the '=' as well keeps a key from matching a longer one that begins with it. The
    // first matching line wins, and a key with an empty value looks the same as a missing one.
    if (line.compare(0, key.size() + 1, key + "=") == 0) {
      std::string v = line.substr(key.size() + 1);
      while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
      return v;
    }
  }
  return {};
}

bool Exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

// One connection: plain socket or TLS over it.
class Conn {
 public:
  // Takes ownership of both handles; a null ssl means plain TCP.
  Conn(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  ~Conn() {
    if (ssl_) {
      // The TLS closing alert needs the socket still open, so close() comes last. SSL_set_fd
      // leaves the descriptor to the caller, so SSL_free does not close it.
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    close(fd_);
  }
  bool ReadAll(char* p, size_t n) {
    while (n) {
      // One read may return fewer bytes than asked, hence the loop. End of stream and errors both
      // end it with false, even after part of the data has arrived.
      long r = ssl_ ? SSL_read(ssl_, p, int(n)) : long(read(fd_, p, n));
      if (r <= 0) return false;
      p += r;
      n -= size_t(r);
    }
    return true;
  }
  bool WriteAll(const char* p, size_t n) {
    while (n) {
      long r = ssl_ ? SSL_write(ssl_, p, int(n)) : long(send(fd_, p, n, MSG_NOSIGNAL));
      if (r <= 0) return false;
      p += r;
      n -= size_t(r);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_;
};

// Each connection thread opens the log for itself; this lock keeps their lines from mixing.
std::mutex g_log_mu;

// Runs one connection on its own thread until the peer leaves, a write fails or a scripted cut
// ends it. It owns fd: a failed TLS handshake must close it by hand, as no Conn exists yet to do
// so.
void Serve(int fd, SSL_CTX* ctx, Host* host, const std::string& log_path) {
  SSL* ssl = nullptr;
  if (ctx) {
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      close(fd);
      return;
    }
  }
  Conn conn(fd, ssl);
  for (;;) {
    unsigned char len[2];
    if (!conn.ReadAll(reinterpret_cast<char*>(len), 2)) return;
    // The length is big-endian: 01 2C announces 300 bytes. Two bytes limit a frame to 65535.
    size_t n = size_t(len[0]) << 8 | len[1];
    std::string frame(n, '\0');
    if (n && !conn.ReadAll(frame.data(), n)) return;
    hostsim::Outcome o = host->Handle(frame);
    {
      // The block ends before the delay, so a slow scripted answer does not hold up the logging of
      // other connections. The line is written before the answer goes out, and also when no answer
      // is sent.
      std::lock_guard<std::mutex> lock(g_log_mu);
      std::ofstream log(log_path, std::ios::app);
      log << o.log_line << "\n";
    }
    if (o.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.delay_ms));
    // No answer, but the connection stays open and the next frame is read.
    if (!o.send) continue;
    if (o.close_mid) {
      // Sends the first half of the frame and then closes, so the client sees an answer cut short.
      conn.WriteAll(o.wire.data(), o.wire.size() / 2);
      return;
    }
    if (!conn.WriteAll(o.wire.data(), o.wire.size())) return;
  }
}

// Client mode: one command line to a running simulator; prints its answer.
int SendCommand(const std::string& path, const std::string& command) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un un{};
  un.sun_family = AF_UNIX;
  // The path needs room for its terminating zero, which the strcpy below relies on.
  if (path.size() >= sizeof un.sun_path) return 1;
  std::strcpy(un.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
    std::cerr << "hostsim: no simulator at " << path << "\n";
    close(fd);
    return 1;
  }
  std::string line = command + "\n";
  if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) {
    close(fd);
    return 1;
  }
  // The answer is a single line, so reading stops at the newline without waiting for the simulator
  // to close.
  std::string answer;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') answer.push_back(c);
  close(fd);
  std::cout << answer << "\n";
  // The exit status lets a shell script tell an accepted command from a refused one.
  return answer == "ok" ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--home")
      opt.home = value();
    else if (a == "--port")
      opt.port = std::atoi(value().c_str());
    else if (a == "--tls")
      opt.tls = 1;
    else if (a == "--plain")
      opt.tls = 0;
    else if (a == "--script")
      opt.script = value();
    else if (a == "--log")
      opt.log = value();
    else if (a == "--control")
      opt.control = value();
    else if (a == "--control-idle")
      opt.control_idle_ms = std::atol(value().c_str());
    else if (a == "--cert")
      opt.cert = value();
    else if (a == "--key")
      opt.key = value();
    else if (a == "--command")
      opt.command = value();
    else {
      Usage();
      return 2;
    }
  }
  if (opt.home.empty() || opt.control_idle_ms < 1 || opt.control_idle_ms > 86400000) {
    Usage();
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  if (opt.control.empty()) opt.control = opt.home + "/hostsim.sock";
  if (!opt.command.empty()) return SendCommand(opt.control, opt.command);

  std::string master = hostsim::LoadHexKey(opt.home + "/keys/master.key");
  std::string master_pin = hostsim::LoadHexKey(opt.home + "/keys/master_pin.key");
  if (master.empty() || master_pin.empty()) {
    std::cerr << "hostsim: no master keys in " << opt.home << "/keys\n";
    return 1;
  }
  Host host(master, master_pin);
  hostsim::Wipe(master);
  hostsim::Wipe(master_pin);
  std::string tid = ProvisionedValue(opt.home, "ACQS._1.HOST.TID");
  std::string mid = ProvisionedValue(opt.home, "ACQS._1.HOST.MID");
  if (!tid.empty()) host.profile().tid = tid;
  if (!mid.empty()) host.profile().mid = mid;
  if (!opt.script.empty()) {
    std::ifstream in(opt.script);
    if (!in) {
      std::cerr << "hostsim: cannot read " << opt.script << "\n";
      return 1;
    }
    std::string err = hostsim::RunScript(host, in);
    if (!err.empty()) {
      std::cerr << "hostsim: " << opt.script << ":" << err << "\n";
      return 1;
    }
  }
  if (opt.port < 0) {
    std::string p = ProvisionedValue(opt.home, "ACQS._1.HOST.ETH._1.PORT");
    opt.port = p.empty() ? 8583 : std::atoi(p.c_str());
  }
  if (opt.tls < 0) opt.tls = ProvisionedValue(opt.home, "ACQS._1.HOST.ETH._1.SSL").compare(0, 1, "Y") == 0;
  if (opt.log.empty()) opt.log = opt.home + "/hostsim.log.jsonl";

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(nullptr, SSL_CTX_free);
  if (opt.tls) {
    if (opt.cert.empty()) {
      for (std::string dir : {opt.home + "/hostsim", opt.home + "/keys/hostsim",
                              std::string(HOSTSIM_SOURCE_DIR) + "/Resources/provisioning/hostsim"}) {
        if (Exists(dir + "/server.crt") && Exists(dir + "/server.key")) {
          opt.cert = dir + "/server.crt";
          opt.key = dir + "/server.key";
          break;
        }
      }
    }
    ctx.reset(SSL_CTX_new(TLS_server_method()));
    if (!ctx || opt.cert.empty() || SSL_CTX_use_certificate_chain_file(ctx.get(), opt.cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), opt.key.c_str(), SSL_FILETYPE_PEM) != 1) {
      std::cerr << "hostsim: no usable server certificate (" << opt.cert << ")\n";
      return 1;
    }
  }

  int lfd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(opt.port));
  if (bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(lfd, 16) != 0) {
    std::cerr << "hostsim: cannot listen on 127.0.0.1:" << opt.port << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  socklen_t alen = sizeof addr;
  getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &alen);

  // The control socket: the one asked for, else DIR/hostsim.sock when its path fits.
  bool control_default = opt.control == opt.home + "/hostsim.sock";
  {
    int cfd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    bool fits = opt.control.size() < sizeof un.sun_path;
    if (fits) {
      std::strcpy(un.sun_path, opt.control.c_str());
      unlink(opt.control.c_str());
    }
    if (!fits || bind(cfd, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0 || listen(cfd, 4) != 0) {
      std::cerr << "hostsim: cannot open control socket " << opt.control << "\n";
      close(cfd);
      if (!control_default) return 1;
      opt.control.clear();
    } else {
      hostsim::ControlLimits limits;
      limits.idle = std::chrono::milliseconds(opt.control_idle_ms);
      std::thread([cfd, &host, limits] { hostsim::ServeControl(cfd, host, limits); }).detach();
    }
  }

  std::cout << "hostsim: listening on 127.0.0.1:" << ntohs(addr.sin_port) << (opt.tls ? " tls" : " plain") << ", log "
            << opt.log << (opt.control.empty() ? "" : ", control " + opt.control) << std::endl;
  for (;;) {
    int fd = accept(lfd, nullptr, nullptr);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    // Replies go out at once, not held back until the terminal acknowledges
    // what went before them (the handshake's last messages, say).
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::thread(Serve, fd, ctx.get(), &host, opt.log).detach();
  }
}
