// The platform's own events (connect, TLS, printer, store) go to the
// application's serial debug log, as the terminal maker's libraries do: names
// and results only, never data or secrets. The log functions are the
// application's; they are weak references here, so the platform library also
// links into programs without the application (the events then go nowhere).
#pragma once

extern "C" {
void LogInit(const char* appName, int port) __attribute__((weak));
void LogMessage(const char* file, int line, const char* format, ...) __attribute__((weak, format(printf, 3, 4)));
}

// One log record from this source line, when the application's log is linked in.
#define PC_LOG(...)                                                             \
  do {                                                                          \
    if (::LogMessage != nullptr) ::LogMessage(__FILE__, __LINE__, __VA_ARGS__); \
  } while (0)
