/*
 * Runs an executable of the build as a child process in a terminal home and lets a test talk to
 * it. The constructor prepares the home, SetExecutable must come before Start to have an effect on
 * it, and WaitReady then polls the control socket until a command is answered. Running is the one
 * place that reaps the child; WaitExit and Kill go through it, so the exit status is collected
 * once and kept in status_.
 */
#include "terminal_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "temp_home.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TerminalProcess::TerminalProcess(const std::string& program, const std::string& home) : program_(program) {
  if (home.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "qelterm.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    // The home is a subfolder of the new temporary folder, so make-home gets a path that does not
    // exist yet. The destructor therefore removes the parent of home_, which takes both away.
    home_ = tmpl + "/home";
    own_home_ = true;
  } else {
    home_ = home;
  }
  std::string cmd = "'" + SourceDir() + "/Tools/make-home' '" + home_ + "'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make-home failed");
}

TerminalProcess::~TerminalProcess() {
  Kill();
  if (own_home_) {
    std::error_code ec;
    fs::remove_all(fs::path(home_).parent_path(), ec);
  }
}

std::string TerminalProcess::program_path() const {
  return BuildDir() + "/" + (executable_.empty() ? "Source/" + program_ : executable_);
}

void TerminalProcess::SetExecutable(const std::string& buildRelativePath, const std::vector<std::string>& args) {
  executable_ = buildRelativePath;
  args_ = args;
}

void TerminalProcess::Start() {
  std::string exe = program_path();
  std::string app = home_ + "/app";
  std::string log = app + "/console.log";
  exited_ = false;
  pid_ = fork();
  // The child leaves only through execv or _exit, so it does not run the test's exit handlers or
  // flush its copied buffers. Status 126 means the app folder could not be entered, 127 that the
  // executable could not be started.
  if (pid_ == 0) {
    if (chdir(app.c_str()) != 0) _exit(126);
    // Append mode keeps the output of earlier starts in the same home, so Output and WaitOutput
    // can also match text of a previous run.
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    setvbuf(stdout, nullptr, _IONBF, 0);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (auto& a : args_) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
}

bool TerminalProcess::Running() {
  if (pid_ <= 0 || exited_) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  // waitpid gives 0 while the child runs and its pid just once, when it is reaped. exited_ stops
  // later calls from asking again about a pid the system may have reused.
  if (r == pid_) {
    exited_ = true;
    status_ = status;
    return false;
  }
  return true;
}

int TerminalProcess::WaitExit(int timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    if (Clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pid_ <= 0) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -2;
}

void TerminalProcess::Kill() {
  if (Running()) {
    kill(pid_, SIGKILL);
    // SIGKILL takes effect asynchronously; waiting reaps the child and keeps it from writing into
    // the home while the destructor deletes it.
    WaitExit(5000);
  }
}

std::string TerminalProcess::Command(const std::string& line) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock = home_ + "/app/control.sock";
  std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // The limit holds for each recv, not for the whole reply. On a time-out the bytes read so far
    // are returned, without a mark that the line is incomplete.
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string out = line + "\n";
    if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size())) {
      char c;
      while (recv(fd, &c, 1, 0) == 1 && c != '\n') reply += c;
    }
  }
  close(fd);
  return reply;
}

bool TerminalProcess::WaitReady(int timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    // A program that has already ended can never answer, so the wait stops at once instead of
    // using up timeoutMs.
    if (!Running()) return false;
    if (!Command("ping").empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string TerminalProcess::Output() const { return ReadFileBytes(home_ + "/app/console.log"); }

bool TerminalProcess::WaitOutput(const std::string& text, int timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    if (Output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
