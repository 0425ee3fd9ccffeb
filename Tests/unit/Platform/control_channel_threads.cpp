// The control channel over its real Unix socket: one reply line per command line,
// several clients at once, unknown commands refused, stale sockets replaced, bad
// clients (one that never reads, idle ones holding every place) kept from harming
// the others, and the termctl tool's output and exit status.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "control_client.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

// Talks to the control channel through its Unix socket as outside programs do. The fixture starts
// the server in a temporary home and stops it after each test. Whole commands go through
// ControlClient or ControlCommand, while the raw helpers send half lines, several lines in one
// piece or an endless line. The last test runs the termctl program against the same server and
// compares its output and exit status.
int RawConnect(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed and the last byte is left out of the copy, so the path is terminated
  // even when it has to be cut.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  // Limits each receive to 5 seconds, so a server that fails to answer gives a failed comparison
  // instead of a hanging test.
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

void SendAll(int fd, const std::string& s) {
  for (size_t done = 0; done < s.size();) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error result instead of a SIGPIPE that would end the test program.
    ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    ASSERT_GT(n, 0);
    done += size_t(n);
  }
}

// Everything the server sends until it closes the connection (or 5 s pass).
std::string ReadUntilClosed(int fd) {
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) all.append(buf, size_t(n));
  return all;
}

// n bytes (fewer when the server closes or 5 s pass without any).
std::string ReadBytes(int fd, size_t n) {
  std::string all;
  char buf[65536];
  ssize_t r;
  while (all.size() < n && (r = recv(fd, buf, std::min(sizeof buf, n - all.size()), 0)) > 0) all.append(buf, size_t(r));
  return all;
}

// Reads single bytes so that nothing after the last wanted newline is consumed. If the server
// closes or the timeout passes, the result is shorter than asked for.
std::string ReadLines(int fd, int lines) {
  std::string all;
  char c;
  while (lines > 0 && recv(fd, &c, 1, 0) == 1) {
    all += c;
    if (c == '\n') --lines;
  }
  return all;
}

class ControlChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::control_start();
    sock_ = pc::control_socket_path();
    // The start call gives no result here, so the path is the sign of success: it is empty when
    // the channel is not running.
    ASSERT_EQ(sock_, home_.path("app/control.sock"));
  }
  void TearDown() override { pc::control_stop(); }

  TempHome home_{false};
  std::string sock_;
};

TEST_F(ControlChannel, answers_each_command_with_one_line_and_refuses_what_it_does_not_know) {
  ControlClient c(sock_);
  ASSERT_TRUE(c.connected());
  EXPECT_EQ(c.command("ping"), "pong");
  EXPECT_EQ(c.command("  ping \r"), "pong");
  EXPECT_EQ(c.command("frobnicate 1 2"), "ERR unknown command: frobnicate (try help)");
  // The refusal echoes the verb on one line, a carriage return inside it too.
  EXPECT_EQ(c.command("frob\rnicate"), "ERR unknown command: frob nicate (try help)");
  EXPECT_EQ(c.command(""), "ERR empty command");
  std::string help = " " + c.command("help") + " ";
  for (const char* verb :
       {"clock", "help", "key", "keys", "ping", "serial", "suspend", "swipe", "timescale", "tones", "touch", "wifi"})
    EXPECT_NE(help.find(std::string(" ") + verb + " "), std::string::npos) << verb << " missing from" << help;
}

TEST_F(ControlChannel, a_registered_verb_gets_its_arguments_and_its_reply_stays_on_one_line) {
  // The reply protocol is one line per command, so the newline in this reply must arrive as a
  // blank. Of the arguments only the outer blanks go; the two between a and b stay.
  pc::control_register("echo-test", [](const std::string& args) { return "got[" + args + "]\nnext"; });
  // An empty reply would leave the client without an answer to read, so it is sent as OK.
  pc::control_register("quiet-test", [](const std::string&) { return std::string(); });
  pc::control_register("throw-test", [](const std::string&) -> std::string { throw std::runtime_error("boom"); });
  ControlClient c(sock_);
  EXPECT_EQ(c.command("echo-test  a  b "), "got[a  b] next");
  EXPECT_EQ(c.command("quiet-test"), "OK");
  EXPECT_EQ(c.command("throw-test"), "ERR boom");
  EXPECT_EQ(c.command("ping"), "pong") << "a failing handler leaves the channel serving";
}

TEST_F(ControlChannel, serves_several_clients_at_once_and_answers_pipelined_lines_in_order) {
  int slow = RawConnect(sock_);
  ASSERT_GE(slow, 0);
  SendAll(slow, "pi");  // half a command: the channel must not wait for the rest
  ControlClient other(sock_);
  EXPECT_EQ(other.command("ping"), "pong");
  // Completes the "pi" sent before and adds two whole commands in the same send, so three replies
  // are due in that order.
  SendAll(slow, "ng\nnope\nping\n");
  EXPECT_EQ(ReadLines(slow, 3), "pong\nERR unknown command: nope (try help)\npong\n");
  // A last line without its newline is answered when the client stops sending.
  shutdown(slow, SHUT_WR);
  close(slow);
  int last = RawConnect(sock_);
  SendAll(last, "ping");
  // Closes only the sending side. The end of input stands in for the missing newline, and the
  // reply can still be received.
  shutdown(last, SHUT_WR);
  EXPECT_EQ(ReadUntilClosed(last), "pong\n");
  close(last);

  std::atomic<int> calls{0};
  pc::control_register("count-test", [&calls](const std::string&) { return std::to_string(++calls); });
  std::vector<std::thread> clients;
  std::atomic<int> good{0};
  // Four clients with 50 commands each make 200 replies, and the handler's own count must agree,
  // so no command is lost or run twice.
  for (int t = 0; t < 4; ++t)
    clients.emplace_back([&] {
      ControlClient c(sock_);
      for (int i = 0; i < 50; ++i)
        if (c.command("count-test").find_first_not_of("0123456789") == std::string::npos) ++good;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(good.load(), 200);
  EXPECT_EQ(calls.load(), 200);
}

TEST_F(ControlChannel, an_overlong_line_is_refused_and_its_connection_closed) {
  int fd = RawConnect(sock_);
  ASSERT_GE(fd, 0);
  // There is no newline in these 70000 bytes, so the server has to refuse on length alone and
  // cannot wait for the line to end.
  SendAll(fd, std::string(70000, 'x'));
  EXPECT_EQ(ReadUntilClosed(fd), "ERR line too long\n");
  close(fd);
  // Only the offending connection is closed; a new one is served.
  EXPECT_EQ(ControlCommand(sock_, "ping"), "pong");
}

TEST_F(ControlChannel, a_stale_socket_is_replaced_and_a_live_one_left_to_its_owner) {
  pc::control_stop();
  EXPECT_EQ(access(sock_.c_str(), F_OK), -1) << "stopping removes the socket";
  EXPECT_EQ(pc::control_socket_path(), "");

  // A socket file left behind by a process that ended.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, sock_.c_str(), sizeof addr.sun_path - 1);
  int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Closing a bound socket does not remove its file, so the path now exists with nobody behind it.
  close(stale);
  pc::control_start();
  EXPECT_EQ(pc::control_socket_path(), sock_);
  EXPECT_EQ(ControlCommand(sock_, "ping"), "pong");
  // The channel must free the path first, because bind fails on one that exists.
  pc::control_stop();

  // A socket another live program listens on.
  int live = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(live, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Listening is what sets this case apart from the stale one: a connection attempt to this socket
  // succeeds.
  ASSERT_EQ(listen(live, 4), 0);
  testing::internal::CaptureStderr();
  pc::control_start();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(pc::control_socket_path(), "");
  EXPECT_NE(err.find("in use by another process"), std::string::npos) << err;
  EXPECT_EQ(access(sock_.c_str(), F_OK), 0) << "the other program's socket stays";
  close(live);
  // Closing left the file in place, so it is removed by hand before the channel starts again.
  unlink(sock_.c_str());
  pc::control_start();  // for TearDown
}

// Clients that misbehave, with the idle time-out shortened to kIdleMs.
class ControlChannelBadClients : public ControlChannel {
 protected:
  static constexpr int kIdleMs = 1000;
  void SetUp() override {
    setenv("QEL_CONTROL_IDLE_MS", std::to_string(kIdleMs).c_str(), 1);
    ControlChannel::SetUp();
  }
  void TearDown() override {
    ControlChannel::TearDown();
    unsetenv("QEL_CONTROL_IDLE_MS");
  }
};

// Resident memory of this process, in bytes.
long ResidentBytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6) * 1024;
  return -1;
}

// Sends as much of s as the socket takes within ms; the count of bytes sent.
size_t SendFor(int fd, const std::string& s, int ms) {
  size_t done = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (done < s.size() && std::chrono::steady_clock::now() < end) {
    ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0)
      done += size_t(n);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done;
}

TEST_F(ControlChannelBadClients, a_client_that_never_reads_cannot_grow_the_program) {
  const std::string reply(16 * 1024, 'r');
  pc::control_register("bulk-test", [&reply](const std::string&) { return reply; });

  // Unbounded, 12000 commands would queue 190 MiB of replies.
  int greedy = RawConnect(sock_);
  ASSERT_GE(greedy, 0);
  std::string lines;
  for (int i = 0; i < 12000; ++i) lines += "bulk-test\n";
  long before = ResidentBytes();
  SendFor(greedy, lines, 500);
  EXPECT_EQ(ControlCommand(sock_, "ping"), "pong") << "the others are still served";
  long grown = ResidentBytes() - before;
  EXPECT_LT(grown, 1024 * 1024 + 16 * 1024 * 1024) << "resident memory grew by " << grown << " bytes";

  // A client that is slow to read loses none of its replies.
  int slow = RawConnect(sock_);
  ASSERT_GE(slow, 0);
  std::string some;
  for (int i = 0; i < 200; ++i) some += i % 2 ? "bulk-test\n" : "ping\n";
  ASSERT_EQ(SendFor(slow, some, 2000), some.size());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string want;
  for (int i = 0; i < 200; ++i) want += i % 2 ? reply + "\n" : "pong\n";
  std::string got = ReadBytes(slow, want.size());
  EXPECT_TRUE(got == want) << "got " << got.size() << " bytes of " << want.size();
  close(slow);

  // The client that never reads stays over the cap and is closed after the idle time-out.
  std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs + 500));
  EXPECT_LT(send(greedy, "ping\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT), 0) << "still connected";
  close(greedy);
}

TEST_F(ControlChannelBadClients, idle_clients_are_closed_so_they_cannot_lock_the_others_out) {
  std::vector<int> idle;
  for (int i = 0; i < 64; ++i) {
    int fd = RawConnect(sock_);
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  // Every place is taken: the next client is refused, and one that keeps talking
  // keeps its place past the idle time-out.
  EXPECT_EQ(ControlCommand(sock_, "ping"), "ERR too many clients");
  close(idle.back());
  idle.pop_back();
  // The place given up is free once the channel has seen the close.
  std::unique_ptr<ControlClient> busy;
  for (int i = 0; i < 100; ++i) {
    busy = std::make_unique<ControlClient>(sock_);
    if (busy->command("ping") == "pong") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kIdleMs * 3 / 2)) {
    ASSERT_EQ(busy->command("ping"), "pong");
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs / 5));
  }
  EXPECT_EQ(ControlCommand(sock_, "ping"), "pong");
  EXPECT_EQ(busy->command("ping"), "pong");
  for (int fd : idle) {
    timeval tv{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    EXPECT_EQ(ReadUntilClosed(fd), "ERR idle for too long\n");
    close(fd);
  }
}

struct ToolRun {
  // The exit code, or -1 if the shell did not end by a normal exit.
  int status;
  std::string out;
};

// The text goes through a shell, which splits it into arguments. Error output is discarded, so the
// result holds standard output only.
ToolRun RunTermctl(const std::string& args) {
  std::string cmd = BuildDir() + "/Tools/termctl/termctl " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Called after the output was read to its end; it waits for the command and returns a wait
  // status that still has to be unpacked.
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

TEST_F(ControlChannel, termctl_prints_the_reply_and_tells_failure_by_its_exit_status) {
  ASSERT_EQ(access((BuildDir() + "/Tools/termctl/termctl").c_str(), X_OK), 0) << "build the termctl target";
  // Expected status: 0 for a normal reply, 1 for an ERR reply, which is still printed, 2 when no
  // server can be reached, and 64 for wrong usage.
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"--socket " + sock_ + " ping", 0, "pong\n"},
      {"--home " + home_.root() + " timescale", 0, "1\n"},
      {"--home " + home_.root() + " no such command", 1, "ERR unknown command: no (try help)\n"},
      {"--socket " + home_.path("none.sock") + " ping", 2, ""},
      {"--home " + home_.root(), 64, ""},
      {"--bogus ping", 64, ""},
  };
  for (const Case& c : cases) {
    ToolRun r = RunTermctl(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // Without an option the socket of $QEL_HOME is used.
  setenv("QEL_HOME", home_.root().c_str(), 1);
  ToolRun r = RunTermctl("ping");
  unsetenv("QEL_HOME");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "pong\n");
}

}  // namespace
