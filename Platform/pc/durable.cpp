// The durable-write hook: a pointer read on every durable write, set by tests.
#include "durable.h"

#include <atomic>

namespace {
std::atomic<DurableWriteHook> g_hook{nullptr};
}

extern "C" {

DurableWriteHook sysSetDurableWriteHook(DurableWriteHook hook) { return g_hook.exchange(hook); }

void sysDurableWriteDone(const char* what) {
  if (DurableWriteHook hook = g_hook.load()) hook(what);
}

}  // extern "C"
