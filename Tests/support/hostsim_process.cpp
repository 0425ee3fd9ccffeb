/*
 * Starts the simulator as a child process and learns its port from what it prints. The child's
 * output goes to a file in the home, which the constructor polls until the listening line appears.
 * Tests then write that port into the terminal's import file and read the request log for what the
 * host saw.
 */
#include "hostsim_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "temp_home.h"

using Clock = std::chrono::steady_clock;

HostSim::HostSim(const std::string& home, const std::vector<std::string>& extra) : home_(home) {
  std::string exe = BuildDir() + "/Tools/hostsim/hostsim";
  std::string out = home + "/hostsim.out";
  pid_ = fork();
  if (pid_ == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<std::string> args = {exe, "--home", home, "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only when execv failed; _exit ends the child without running the exit handlers
    // copied from the test process.
    _exit(127);
  }
  std::smatch m;
  std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
  // Looks every 20 ms for up to 20 seconds; after that port_ stays empty.
  for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
    std::string text = ReadFileBytes(out);
    if (std::regex_search(text, m, listening)) {
      port_ = m[1];
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

HostSim::~HostSim() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waits for the child to end, so no zombie process remains.
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::string> HostSim::Requests() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(home_ + "/hostsim.log.jsonl"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string JsonField(const std::string& line, const std::string& name) {
  std::smatch m;
  // Matches quoted values only, up to the next quote; numbers give "".
  std::regex re("\"" + name + "\":\"([^\"]*)\"");
  return std::regex_search(line, m, re) ? std::string(m[1]) : std::string();
}

void PointTerminalAt(const std::string& importFile, const std::string& port) {
  std::string text = ReadFileBytes(importFile);
  for (const char* key : {"TMS_ZORVA.HOST.TCP.PORT=", "ACQS._1.HOST.ETH._1.PORT="}) {
    size_t at = text.find(key);
    if (at == std::string::npos) continue;
    size_t end = text.find('\n', at);
    // Replaces key and old value up to the line end. On a last line without a newline, end is npos
    // and replace stops at the end of the text.
    text.replace(at, end - at, std::string(key) + port);
  }
  WriteFileBytes(importFile, text);
}
