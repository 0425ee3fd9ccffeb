// termctl: sends one command to a running terminal's control channel and prints
// the reply.
//
//   termctl [--home DIR | --socket PATH] [--timeout MS] COMMAND...
//
// The socket is PATH, or DIR/app/control.sock, or $QEL_HOME/app/control.sock, or
// var/home/app/control.sock of the source tree (the home that ./run makes).
// Exit status: 0 the command succeeded, 1 the terminal answered ERR, 2 no
// connection or no reply in time, 64 wrong usage.
//
//   termctl [--home DIR] [--key FILE] service-code SERIAL DAY HOUR
//   termctl [--home DIR] [--key FILE] service-code --short SERIAL DAY-OF-YEAR
//
// computes, without a terminal, the code the support staff read out: the 8-digit
// daily service code for the terminal SERIAL on the Persian day of the month DAY
// (1-31) in the hour HOUR (0-23), or with --short the 5-digit service code of the
// Persian day of the year (1-366). The key is FILE, or DIR/keys/service.key, or
// $QEL_HOME/keys/service.key, or var/home/keys/service.key of the source tree:
// 64 hexadecimal digits. The code is HMAC-SHA-256 (RFC 2104) under that key,
// reduced by the dynamic truncation of RFC 4226:
//   daily: message = last 4 characters of SERIAL, "%02d" DAY, "%02d" HOUR;
//          code = truncation mod 10^8, 8 digits zero-filled;
//   short: message = "%03d" DAY-OF-YEAR, last 2 characters of SERIAL;
//          code = truncation mod 10^4, 4 digits zero-filled, then a check digit:
//          the sum of the 5 message digits weighted 1, 2, 3, 4, 5, mod 9.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 64;
constexpr int kNoAnswer = 2;
constexpr int kFailed = 1;

void usage() {
  std::fprintf(stderr,
               "usage: termctl [--home DIR | --socket PATH] [--timeout MS] COMMAND...\n"
               "  e.g. termctl key enter | keys 1234 | swipe TRACK2 | touch 160 120 | screenshot a.png | help\n"
               "       termctl [--home DIR] [--key FILE] service-code SERIAL DAY HOUR\n"
               "       termctl [--home DIR] [--key FILE] service-code --short SERIAL DAY-OF-YEAR\n");
}

// A whole decimal number within [low, high] into *value.
bool parse_number(const std::string& text, int low, int high, int* value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::atoi(text.c_str());
  return *value >= low && *value <= high;
}

// The 32 key bytes of a key file of 64 hexadecimal digits (blanks allowed).
bool read_service_key(const std::string& path, std::vector<unsigned char>* key, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read the service key " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  std::string hex;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)) || hex.size() >= 64) {
      hex.clear();
      break;
    }
    hex.push_back(c);
  }
  OPENSSL_cleanse(s.data(), s.size());
  if (hex.size() != 64) {
    *why = "the service key " + path + " is not 64 hexadecimal digits";
    return false;
  }
  key->assign(32, 0);
  for (size_t i = 0; i < 32; ++i) (*key)[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  OPENSSL_cleanse(hex.data(), hex.size());
  return true;
}

// HMAC-SHA-256 of message under key, reduced by RFC 4226 dynamic truncation.
bool truncated_hmac(const std::vector<unsigned char>& key, const std::string& message, uint32_t* value) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
           message.size(), mac, &len) == nullptr ||
      len != 32)
    return false;
  unsigned offset = mac[31] & 0x0F;
  *value = (uint32_t(mac[offset] & 0x7F) << 24) | (uint32_t(mac[offset + 1]) << 16) | (uint32_t(mac[offset + 2]) << 8) |
           uint32_t(mac[offset + 3]);
  OPENSSL_cleanse(mac, sizeof mac);
  return true;
}

// The last n characters of text (all of it when shorter).
std::string tail(const std::string& text, size_t n) { return text.size() > n ? text.substr(text.size() - n) : text; }

// "service-code ..." (args after the verb): prints the code; the exit status.
int service_code(const std::vector<std::string>& args, const std::string& key_path) {
  bool shortCode = !args.empty() && args[0] == "--short";
  size_t at = shortCode ? 1 : 0;
  int day = 0, hour = 0;
  bool ok = shortCode ? args.size() == 3 && parse_number(args[2], 1, 366, &day)
                      : args.size() == 3 && parse_number(args[1], 1, 31, &day) && parse_number(args[2], 0, 23, &hour);
  if (!ok || args[at].empty()) {
    usage();
    return kUsage;
  }
  const std::string& serial = args[at];
  std::vector<unsigned char> key;
  std::string why;
  if (!read_service_key(key_path, &key, &why)) {
    std::fprintf(stderr, "termctl: %s\n", why.c_str());
    return kFailed;
  }
  char text[16];
  std::string message;
  if (shortCode) {
    std::snprintf(text, sizeof text, "%03d", day);
    message = text + tail(serial, 2);
  } else {
    std::snprintf(text, sizeof text, "%02d%02d", day, hour);
    message = tail(serial, 4) + text;
  }
  uint32_t value = 0;
  ok = truncated_hmac(key, message, &value);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    std::fprintf(stderr, "termctl: HMAC-SHA-256 failed\n");
    return kFailed;
  }
  if (shortCode) {
    int sum = 0, weight = 1;
    for (char c : message) sum += (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0) * weight++;
    std::printf("%04u%d\n", unsigned(value % 10000u), sum % 9);
  } else {
    std::printf("%08u\n", unsigned(value % 100000000u));
  }
  return 0;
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
  std::string socket_path, home, key_path;
  int timeout_ms = 30000;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--home" || a == "--socket" || a == "--timeout" || a == "--key") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--home")
        home = v, socket_path = v + "/app/control.sock";
      else if (a == "--socket")
        socket_path = v;
      else if (a == "--key")
        key_path = v;
      else
        timeout_ms = std::atoi(v.c_str());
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
  if (std::string(argv[i]) == "service-code") {
    if (key_path.empty()) {
      const char* env = std::getenv("QEL_HOME");
      if (!home.empty())
        key_path = home + "/keys/service.key";
      else if (env && *env)
        key_path = std::string(env) + "/keys/service.key";
      else
        key_path = std::string(QEL_SOURCE_DIR) + "/var/home/keys/service.key";
    }
    return service_code(std::vector<std::string>(argv + i + 1, argv + argc), key_path);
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
