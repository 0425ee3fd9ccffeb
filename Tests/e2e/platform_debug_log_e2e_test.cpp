// The platform writes its own events to the application's debug log on serial
// port 0 (home/serial/port0) under the name QELPOS, in both programs; a program
// of the platform library alone links and runs without the log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

TEST(PlatformDebugLog, the_programs_log_platform_events_on_port0) {
  for (const char* program : {"QELPOS", "QELPOS-legacy"}) {
    TerminalProcess term(program);
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    std::string log;
    for (int i = 0; i < 200 && log.find("config: import file taken") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      log = ReadFileBytes(term.path("serial/port0"));
    }
    EXPECT_NE(log.find("QELPOS:F:config_store.cpp|L:"), std::string::npos) << log;
    EXPECT_NE(log.find("|config: store opened: result 0\n\r"), std::string::npos) << log;
    EXPECT_NE(log.find("|config: import file taken: result 0\n\r"), std::string::npos) << log;
    term.Kill();
  }
}

TEST(PlatformDebugLog, the_platform_library_links_and_runs_alone) {
  TempHome home(false);
  std::string cmd = BuildDir() + "/Tests/platform_alone " + home.root();
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(home.path("app/INTERNALCFG.XML")));
  EXPECT_FALSE(fs::exists(home.path("serial/port0"))) << "no log without the application";
}

}  // namespace
