// The engine's purchase as a terminal runs it, for the crash tests: start-up of
// the record files and the store in the current terminal home, key injection,
// one purchase against the host, and the settling of the queues a restart does.
#pragma once

#include <string>
#include <vector>

// Opens the store and the record files of the home whose app/ is the working
// directory, as start-up does.
void EngineStartUp();
// Delivers what the queues hold (reversal first, then advices), as a restart
// does before any new request; 1 when both queues ended empty.
int EngineSettleQueues();
// Key injection when the terminal has no PIN key yet; 1 when it has one.
int EngineEnsureKeys();
// One purchase of 50000 Rials with the test card, advice sent by the pending
// worker and waited for. The online procedure's result.
int EnginePurchase();

// What became of each purchase the host approved, read from its request log.
struct HostApproval {
  std::string stan;
  int confirmed = 0;  // 0220 answered "00" after it
  int reversed = 0;   // 0420 answered after it
};
std::vector<HostApproval> HostApprovals(const std::vector<std::string>& requests);

// Trace numbers of the journal's records.
std::vector<std::string> JournalTraces();

// Reads the record files of the current home and checks them against the host's
// log: both queues empty; no trace number used by two purchases; each approval the host gave either confirmed by an
// advice and journalled, or reversed and not journalled; and nothing journalled
// that the host did not confirm. Failures are reported as test failures.
void ExpectHostAndTerminalAgree(const std::vector<std::string>& requests);
