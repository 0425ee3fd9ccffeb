// QELPOS-legacy with a host simulator of its own on loopback, driven as a person
// would over its control channel, for the legacy build's end-to-end tests: the
// daily service code of the support tool, the downloads of key '2', a purchase
// with the documented card, and the requests the host logged.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hostsim_process.h"
#include "terminal_process.h"

struct LegacyBench {
  // A fresh home; its provisioning gets extra lines (later lines win) and the host
  // the script's rules; then the program is started and waited for (Begin).
  explicit LegacyBench(const std::string& script = "", const std::vector<std::string>& settings = {});
  // The program (re)started: channel ready, clock at 1403/10/18 09:00 (the daily
  // code is known), time ten times faster, the idle screen shown. False if not.
  bool Begin();
  bool Idle(int timeoutMs = 30000);
  // Today's daily service code from the support tool (termctl service-code).
  std::string DailyCode();
  // A key of the idle screen and a cancel of its code screen: the wrong-password
  // message, then the idle screen.
  void CancelCode(const char* key);
  // A key of the idle screen and the daily code.
  void EnterCode(const char* key);
  // Key '2' with the daily code and a yes: the downloads run until the idle
  // screen is back ("no" to printing the configuration).
  void RunDownloads();
  // Waits for the idle screen, answering the screens met on the way once each
  // (a frame text, the command to send).
  void UntilIdle(const std::vector<std::pair<std::string, std::string>>& answers);
  // The documented card buys for 50,000 Rials with PIN 1234; both copies.
  void Purchase();
  // A swipe on the idle screen that ends the wait; back on the idle screen.
  void SwipeOnIdle(const std::string& track2);
  // "req" of each request the host logged (or "mti/req" with mti).
  std::vector<std::string> Kinds(bool mti = false) const;
  // Field 11 of each request the host logged.
  std::vector<int> Traces() const;
  // Waits until the host logged n requests.
  void WaitRequests(size_t n);

  TerminalProcess term;
  std::unique_ptr<HostSim> host;
};

// Reads the given keys of a stopped terminal's store ("KEY=value" each).
std::vector<std::string> StoredValues(const TerminalProcess& term, const std::vector<std::string>& keys);
// Consecutive trace numbers (999999 is followed by 1), as a test expectation.
void ExpectConsecutive(const std::vector<int>& traces);
