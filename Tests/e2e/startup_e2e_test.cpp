// Both programs start in a fresh terminal home: the import file is consumed, the
// record files are opened (the advice queue emptied while terminal management has
// never run), the idle screen shows today's Persian date (ICU's Persian calendar
// is the oracle) with the shop's name, a second copy exits at once, and the
// terminal reboots at the first idle pass after 24 h of uptime.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "VisualText.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

// Today's Persian day, month, year and weekday as the idle screen shows them,
// from ICU in the local time zone.
std::vector<std::string> PersianToday() {
  static const char* const kWeekdays[] = {"یکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه", "شنبه"};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> persian(
      icu::Calendar::createInstance(icu::TimeZone::createDefault(), icu::Locale("fa_IR@calendar=persian"), status));
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  char day[16], month[16], year[16];
  std::snprintf(day, sizeof day, "%02d", persian->get(UCAL_DATE, status));
  std::snprintf(month, sizeof month, "%02d", persian->get(UCAL_MONTH, status) + 1);
  std::snprintf(year, sizeof year, "%d", persian->get(UCAL_EXTENDED_YEAR, status));
  return {day, month, year, ToVisualText(kWeekdays[persian->get(UCAL_DAY_OF_WEEK, status) - 1])};
}

// Waits for the idle screen and returns its frame.
Frame WaitIdle(TerminalProcess& term) {
  EXPECT_TRUE(WaitFrameTextOn(term, "../images/ads", 20000)) << term.Command("frame") << term.Output();
  return ParseFrame(term.Command("frame"));
}

TEST(Startup, first_start_imports_provisioning_and_shows_the_idle_screen_with_the_persian_date_and_the_shop) {
  InitTextMutex();
  for (const char* program : {"QELPOS", "QELPOS-legacy"}) {
    SCOPED_TRACE(program);
    TerminalProcess term(program);
    ASSERT_TRUE(fs::exists(term.path("appcfg/QELPOS.txt")));
    // An advice left from before: terminal management has never run, so it goes.
    WriteFileBytes(term.path("app/CONF_ADVICE.DB"), std::string(9304, '\0'));
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    ASSERT_TRUE(term.WaitOutput("DB size: 0 0 1 0 0\n")) << term.Output();
    Frame idle = WaitIdle(term);
    EXPECT_NE(term.Output().find(std::string(program) + " starting"), std::string::npos) << term.Output();
    EXPECT_FALSE(fs::exists(term.path("appcfg/QELPOS.txt"))) << "the import file is used once";
    for (const char* db : {"TRANSACTION.DB", "OFFLINE_VOUCHERS.DB", "CONF_ADVICE.DB", "LASTTKT.DB", "REVERSAL.DB"}) {
      EXPECT_TRUE(fs::exists(term.path(std::string("app/") + db))) << db;
      EXPECT_EQ(fs::file_size(term.path(std::string("app/") + db)), 0u) << db;
    }

    ASSERT_FALSE(idle.pictures().empty());
    EXPECT_EQ(idle.pictures()[0].file, "../images/ads0.png");
    std::vector<std::string> texts = idle.text_strings();
    std::vector<std::string> date = PersianToday();
    // The earlier release draws no call centre: the shop's name follows the date.
    bool legacy = std::string(program) == "QELPOS-legacy";
    ASSERT_GE(texts.size(), legacy ? 5u : 6u) << term.Command("frame");
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4), date);
    if (!legacy) {
      EXPECT_EQ(texts[4], "021-00000000");
    }
    EXPECT_EQ(texts[legacy ? 4 : 5], ToVisualText("فروشگاه نمونه"));
    EXPECT_FALSE(idle.has_icon(5)) << "nothing is queued";

    std::string shot = term.Command("screenshot idle.png");
    EXPECT_EQ(shot.rfind("OK", 0), 0u) << shot;
    std::string png = ReadFileBytes(term.path("screens/idle.png"));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    term.Kill();
    // Nothing the program printed or stored shows a key or a password in the clear.
    std::string store = ReadFileBytes(term.path("app/INTERNALCFG.XML"));
    EXPECT_NE(store.find("ACQS._1.HOST.TID"), std::string::npos);
    EXPECT_NE(store.find("TERMINAL.PASSWORDS.TMS"), std::string::npos);
    EXPECT_EQ(store.find("14725836"), std::string::npos) << "the admin password is not kept in the clear";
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
  WaitIdle(first);

  TerminalProcess second("QELPOS", first.home());
  second.Start();
  EXPECT_EQ(second.WaitExit(10000), 0);
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(first.Command("ping").empty());
  first.Kill();
}

TEST(Startup, after_24_hours_of_uptime_the_next_idle_pass_reboots) {
  TerminalProcess term;
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  WaitIdle(term);
  // 24 h of platform time pass in under a second; key '0' (which opens nothing)
  // ends the wait of this pass, begun at the old pace.
  EXPECT_EQ(term.Command("timescale 100000").rfind("OK", 0), 0u);
  term.Command("key 0");
  EXPECT_EQ(term.WaitExit(20000), 3) << term.Output();
}

}  // namespace
