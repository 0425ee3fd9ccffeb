// Both programs start in a fresh terminal home: the import file is consumed, the
// record files are opened and counted, a second copy exits at once, and the screen
// can be read back through the control channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

TEST(Startup, first_start_imports_provisioning_and_opens_the_record_files) {
  for (const char* program : {"QELPOS", "QELPOS-legacy"}) {
    TerminalProcess term(program);
    ASSERT_TRUE(fs::exists(term.path("appcfg/QELPOS.txt")));
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    ASSERT_TRUE(term.WaitOutput("DB size: 0 0 0 0 0\n")) << term.Output();
    EXPECT_NE(term.Output().find(std::string(program) + " starting"), std::string::npos) << term.Output();
    EXPECT_FALSE(fs::exists(term.path("appcfg/QELPOS.txt"))) << "the import file is used once";
    for (const char* db : {"TRANSACTION.DB", "OFFLINE_VOUCHERS.DB", "CONF_ADVICE.DB", "LASTTKT.DB", "REVERSAL.DB"})
      EXPECT_TRUE(fs::exists(term.path(std::string("app/") + db))) << db;
    std::string store = ReadFileBytes(term.path("app/INTERNALCFG.XML"));
    EXPECT_NE(store.find("ACQS._1.HOST.TID"), std::string::npos);
    EXPECT_EQ(store.find("14725836"), std::string::npos) << "the admin password is not kept in the clear";

    EXPECT_EQ(term.Command("key esc"), "OK");
    EXPECT_EQ(term.WaitExit(), 0) << term.Output();

    // Nothing the program printed or stored shows a key or a password in the clear.
    std::string console = term.Output();
    for (const char* secret : {"keys/master.key", "keys/master_pin.key", "keys/device.key"}) {
      std::string key = ReadFileBytes(term.path(secret));
      key = key.substr(0, key.find_first_of("\r\n"));
      ASSERT_FALSE(key.empty());
      EXPECT_EQ(console.find(key), std::string::npos) << secret;
      EXPECT_EQ(store.find(key), std::string::npos) << secret;
    }
    EXPECT_EQ(console.find("14725836"), std::string::npos);
  }
}

TEST(Startup, second_copy_exits_at_once_and_leaves_the_first_running) {
  TerminalProcess first;
  first.Start();
  ASSERT_TRUE(first.WaitReady()) << first.Output();

  TerminalProcess second("QELPOS", first.home());
  second.Start();
  EXPECT_EQ(second.WaitExit(10000), 0);
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(first.Command("ping").empty(), false);
  first.Command("key esc");
  EXPECT_EQ(first.WaitExit(), 0);
}

TEST(Startup, screenshot_of_the_running_terminal_is_a_png) {
  TerminalProcess term;
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  std::string reply = term.Command("screenshot start.png");
  EXPECT_EQ(reply.rfind("OK", 0), 0u) << reply;
  std::string png = ReadFileBytes(term.path("screens/start.png"));
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  term.Command("key esc");
  EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
