// The real program started in a fresh terminal home, for end-to-end tests: it is
// driven through its control channel and its output is captured.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class TerminalProcess {
 public:
  // Makes a home (Tools/make-home) in a new temporary folder unless `home` names one.
  explicit TerminalProcess(const std::string& program = "QELPOS", const std::string& home = "");
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  // Runs another executable of the build (a path relative to the build tree, e.g.
  // "Tests/driver/kit_driver") with these arguments instead of the program.
  void SetExecutable(const std::string& buildRelativePath, const std::vector<std::string>& args = {});
  // Starts the program in home/app; stdout and stderr go to home/app/console.log.
  void Start();
  // Waits until the control channel answers; false after timeoutMs.
  bool WaitReady(int timeoutMs = 20000);
  // One command over the control channel; "" when the channel does not answer.
  std::string Command(const std::string& line);
  // Exit status once the program ended (-1 after timeoutMs, -2 killed by a signal).
  int WaitExit(int timeoutMs = 20000);
  bool Running();
  void Kill();
  // Waits until the console output contains text.
  bool WaitOutput(const std::string& text, int timeoutMs = 20000);
  std::string Output() const;

  const std::string& home() const { return home_; }
  std::string path(const std::string& rel) const { return home_ + "/" + rel; }
  pid_t pid() const { return pid_; }
  std::string program_path() const;

 private:
  std::string program_;
  std::string executable_;  // build-relative; empty: Source/<program_>
  std::vector<std::string> args_;
  std::string home_;
  bool own_home_ = false;
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
};
