// termctl: sends one command to a running terminal's control channel and prints
// the reply.
//
//   termctl [--home DIR | --socket PATH] [--timeout MS] COMMAND...
//
// The socket is PATH, or DIR/app/control.sock, or $QEL_HOME/app/control.sock, or
// var/home/app/control.sock of the source tree (the home that ./run makes).
// Exit status: 0 the command succeeded, 1 the terminal answered ERR, 2 no
// connection or no reply in time, 64 wrong usage.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kUsage = 64;
constexpr int kNoAnswer = 2;
constexpr int kFailed = 1;

void usage() {
  std::fprintf(stderr,
               "usage: termctl [--home DIR | --socket PATH] [--timeout MS] COMMAND...\n"
               "  e.g. termctl key enter | keys 1234 | swipe TRACK2 | touch 160 120 | screenshot a.png | help\n");
}

std::string default_socket() {
  if (const char* home = std::getenv("QEL_HOME"); home && *home) return std::string(home) + "/app/control.sock";
  return std::string(QEL_SOURCE_DIR) + "/var/home/app/control.sock";
}

// Sends line and reads the reply line into reply; false with why set on failure.
bool exchange(const std::string& path, const std::string& line, int timeout_ms, std::string* reply, std::string* why) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    *why = "socket path too long: " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    *why = "cannot connect to " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  std::string out = line + "\n";
  for (size_t done = 0; done < out.size();) {
    ssize_t n = send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = std::string("send: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    done += size_t(n);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string in;
  for (;;) {
    size_t nl = in.find('\n');
    if (nl != std::string::npos) {
      *reply = in.substr(0, nl);
      close(fd);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    int r = left.count() > 0 ? poll(&p, 1, int(left.count())) : 0;
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      *why = "no reply within " + std::to_string(timeout_ms) + " ms";
      break;
    }
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      *why = "the terminal closed the connection";
      break;
    }
    in.append(buf, size_t(n));
  }
  close(fd);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string socket_path;
  int timeout_ms = 30000;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--home" || a == "--socket" || a == "--timeout") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--home") socket_path = v + "/app/control.sock";
      else if (a == "--socket") socket_path = v;
      else timeout_ms = std::atoi(v.c_str());
    } else if (a == "-h" || a == "--help") {
      usage();
      return 0;
    } else if (a.rfind("--", 0) == 0) {
      usage();
      return kUsage;
    } else {
      break;
    }
  }
  if (i >= argc || timeout_ms <= 0) {
    usage();
    return kUsage;
  }
  std::string line;
  for (; i < argc; ++i) line += (line.empty() ? "" : " ") + std::string(argv[i]);
  if (line.find('\n') != std::string::npos) {
    std::fprintf(stderr, "termctl: a command is one line\n");
    return kUsage;
  }
  if (socket_path.empty()) socket_path = default_socket();

  std::string reply, why;
  if (!exchange(socket_path, line, timeout_ms, &reply, &why)) {
    std::fprintf(stderr, "termctl: %s\n", why.c_str());
    return kNoAnswer;
  }
  std::printf("%s\n", reply.c_str());
  return reply.rfind("ERR", 0) == 0 ? kFailed : 0;
}
