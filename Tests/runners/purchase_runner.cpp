// The engine's purchase as one program run, for the kill test: start-up in the
// terminal home given, the queues settled as a restart does, key injection when
// the terminal has no keys yet, then (with "purchase") one purchase whose advice
// the pending worker delivers. Exit status 0 when everything it did succeeded.
//
// Usage: purchase_runner HOME purchase|settle
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine_purchase.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: purchase_runner HOME purchase|settle\n");
    return 2;
  }
  if (chdir((std::string(argv[1]) + "/app").c_str()) != 0) return 2;
  EngineStartUp();
  if (!EngineSettleQueues()) return 1;
  if (std::strcmp(argv[2], "purchase") != 0) return 0;
  if (!EngineEnsureKeys()) return 1;
  return EnginePurchase() == 0 ? 0 : 1;
}
