// The order of start-up in each release, taken by spies wrapped around its steps
// at link time (see Tests/CMakeLists.txt; each spy notes its call and runs the
// real step, only InitApplication is replaced): the display-text lock, the
// cash-register link's locks, the master keys, the platform, the Wi-Fi module,
// the second-copy exit, the store (with the trace number a configuration restore
// kept) and the idle timers with their periods; a second copy exits 0 after what
// came before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "IdleLoop.h"
#include "ReleaseName.h"
#include "Timers.h"
#include "config.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

bool g_Spying = false;
int g_Another = 0;  // what InitApplication answers
std::vector<std::string> g_Calls;

void Note(const std::string& call) {
  if (g_Spying) g_Calls.push_back(call);
}

}  // namespace

extern "C" {
void __real__Z13InitTextMutexv();
void __real__Z12InitPcPosTcpv();
int __real__Z14LoadMasterKeysv();
int __real__Z11WifiPowerOnv();
void __real__Z13LoadingScreenv();
int __real__Z16ApplyKeptTraceNov();
void __real__Z11InitTraceNov();
void __real__Z12TimeoutStartP12TimeoutTimerj(TimeoutTimer* timer, uint32_t ms);
int __real_InitializeConfig(const char* storeFile, const char* importFile, CfgImportCallback cb);
[[noreturn]] void __real_exit(int status);

void __wrap__Z13InitTextMutexv() {
  Note("InitTextMutex");
  __real__Z13InitTextMutexv();
}
void __wrap__Z12InitPcPosTcpv() {
  Note("InitPcPosTcp");
  __real__Z12InitPcPosTcpv();
}
int __wrap__Z14LoadMasterKeysv() {
  Note("LoadMasterKeys");
  return __real__Z14LoadMasterKeysv();
}
int __wrap__Z15InitApplicationPiPPPc(int*, char***) {
  Note("InitApplication");
  return g_Another;
}
int __wrap__Z11WifiPowerOnv() {
  Note("WifiPowerOn");
  return __real__Z11WifiPowerOnv();
}
void __wrap__Z13LoadingScreenv() {
  Note("LoadingScreen");
  __real__Z13LoadingScreenv();
}
int __wrap_InitializeConfig(const char* storeFile, const char* importFile, CfgImportCallback cb) {
  Note("InitializeConfig");
  return __real_InitializeConfig(storeFile, importFile, cb);
}
int __wrap__Z16ApplyKeptTraceNov() {
  Note("ApplyKeptTraceNo");
  return __real__Z16ApplyKeptTraceNov();
}
void __wrap__Z11InitTraceNov() {
  Note("InitTraceNo");
  __real__Z11InitTraceNov();
}
void __wrap__Z12TimeoutStartP12TimeoutTimerj(TimeoutTimer* timer, uint32_t ms) {
  const char* name = timer == &m_timeoutReversVerify      ? "m_timeoutReversVerify"
                     : timer == &m_timeoutReboot          ? "m_timeoutReboot"
                     : timer == &m_timeoutCheckFileSystem ? "m_timeoutCheckFileSystem"
                     : timer == &m_timeoutads             ? "m_timeoutads"
                                                          : nullptr;
  if (name != nullptr) Note(std::string(name) + " " + std::to_string(ms));
  __real__Z12TimeoutStartP12TimeoutTimerj(timer, ms);
}
// The second copy's exit: what ran before it, on stderr for the death test.
[[noreturn]] void __wrap_exit(int status) {
  if (g_Spying) {
    std::string calls;
    for (const std::string& c : g_Calls) calls += c + ",";
    std::fprintf(stderr, "calls: %sexit(%d)\n", calls.c_str(), status);
  }
  __real_exit(status);
}
}

namespace {

const bool kLegacy = std::strcmp(ReleaseName(), "QELPOS-legacy") == 0;

void StartUp() {
  int argc = 1;
  char name[] = "QELPOS";
  char* args[] = {name, nullptr};
  char** argv = args;
  g_Calls.clear();
  g_Spying = true;
  testing::internal::CaptureStdout();
  AppStartUp(&argc, &argv);
  testing::internal::GetCapturedStdout();
  g_Spying = false;
}

TEST(StartUpOrder, each_release_runs_its_steps_and_starts_its_timers_in_its_order) {
  ScreenHome screen(20);
  // A trace number a configuration restore kept before its reset.
  WriteFileBytes("STAN_KEPT.TXT", "4321");
  StartUp();
  const std::vector<std::string> current = {"InitTextMutex",
                                            "LoadMasterKeys",
                                            "InitApplication",
                                            "LoadingScreen",
                                            "InitializeConfig",
                                            "ApplyKeptTraceNo",
                                            "InitPcPosTcp",
                                            "WifiPowerOn",
                                            "m_timeoutReversVerify 60000",
                                            "m_timeoutReboot 86400000",
                                            "m_timeoutads 2000",
                                            "InitTraceNo"};
  const std::vector<std::string> legacy = {"InitTextMutex",
                                           "InitPcPosTcp",
                                           "LoadMasterKeys",
                                           "InitApplication",
                                           "WifiPowerOn",
                                           "LoadingScreen",
                                           "InitializeConfig",
                                           "ApplyKeptTraceNo",
                                           "m_timeoutReversVerify 60000",
                                           "m_timeoutReboot 86400000",
                                           "m_timeoutCheckFileSystem 1000",
                                           "m_timeoutads 2000",
                                           "InitTraceNo"};
  EXPECT_EQ(g_Calls, kLegacy ? legacy : current);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 4321) << "the kept number is the one the trace goes on from";
  EXPECT_FALSE(std::filesystem::exists("STAN_KEPT.TXT"));
}

TEST(StartUpOrder, a_second_copy_exits_0_the_earlier_release_after_powering_the_wifi) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScreenHome screen(20);
  g_Another = 1;
  const char* expected =
      kLegacy ? "calls: InitTextMutex,InitPcPosTcp,LoadMasterKeys,InitApplication,WifiPowerOn,exit\\(0\\)"
              : "calls: InitTextMutex,LoadMasterKeys,InitApplication,exit\\(0\\)";
  EXPECT_EXIT(StartUp(), testing::ExitedWithCode(0), expected);
  g_Another = 0;
}

}  // namespace
