// The screens of the older communication library and its link driver in the kit
// driver, a real process whose stand-ins are scripted over its control channel:
// each failure's texts on the rows where they belong, kept as screenshots for a
// person to read (<build>/Tests/e2e-screens/link_*.png), and the two settings
// screens driven by keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VisualText.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

// Creates the folder on each call, so a first run and a cleaned build folder both work;
// create_directories accepts a folder that is already there.
std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

// An ASSERT in a void helper leaves only the helper: after a failed screenshot the copy is
// skipped, but the calling test goes on to its next line.
void Keep(TerminalProcess& t, const std::string& shot) {
  ASSERT_EQ(t.Command("screenshot " + shot).substr(0, 2), "OK");
  fs::copy_file(t.path("screens/" + shot), KeepDir() + "/" + shot, fs::copy_options::overwrite_existing);
}

// The row (0 from the top of the drawing area) the middle of a text of the frame is on.
int RowOf(const Frame& f, const std::string& text) {
  // The frame holds the text as drawn, so the logical string is converted before the search. A
  // missing text gives -1, which equals no expected row and so fails the comparison.
  const FrameItem* item = f.find_text(ToVisualText(text.c_str()));
  // Rows are 24 px high and the middle decides: an item at y 70 with height 24 has its middle at
  // 82, and 82 / 24 is row 3, though its top edge lies in row 2.
  return item == nullptr ? -1 : (item->y + item->h / 2) / 24;
}

class LinkMessagesE2e : public ::testing::Test {
 protected:
  // Runs once before the first test, because the tests call ToVisualText in this process and not
  // only in the driver.
  static void SetUpTestSuite() { InitTextMutex(); }
};

TEST_F(LinkMessagesE2e, failures_show_their_texts_on_their_rows) {
  struct Case {
    const char* shot;
    std::vector<std::string> args;
    std::vector<std::string> script;  // control-channel commands before the screen runs
    const char* text;
    int row;
    // Null when the screen has a single text to check; secondRow is then not looked at.
    const char* second;
    int secondRow;
  } cases[] = {
      {"link_no_reply.png", {"comm-error", "-3", "0"}, {}, "عدم دریافت پاسخ", 3, "در زمان مورد نظر", 5},
      {"link_error_errno.png", {"comm-error", "-1", "111"}, {}, "خطای ارتباطی: 111", 3, nullptr, 0},
      {"link_other_error.png", {"comm-error", "-110", "0"}, {}, "سایر خطاهای ارتباطی: -110", 3, nullptr, 0},
      {"link_host2_timeout.png", {"connect-status", "5"}, {}, "عدم ارتباط با سرور 2", 3, "در زمان مورد نظر", 5},
      {"link_connecting_host1.png", {"connect-status", "1"}, {}, "ارتباط با سرور (1)", 3, nullptr, 0},
      {"link_status.png",
       {"link-status", "برقراری ارتباط", "لطفا منتظر بمانید"},
       {},
       "برقراری ارتباط",
       4,
       "لطفا منتظر بمانید",
       7},
      {"link_crc_error.png",
       {"serial-frame", "3", "5"},
       {"serial 3 02 00 03 41 42 43 03 41"},
       "خطای ارتباطی",
       3,
       "خطای سی آر سی",
       5},
      {"link_frame_error.png", {"serial-frame", "3", "5"}, {"serial 3 02 99 99 41"}, "خطای ارتباطی", 3, nullptr, 0},
      {"link_no_sim.png",
       {"gprs-connect"},
       {"wnet ppp-codes 2000,2012", "wnet result pppready -1"},
       "خطای ارتباطی",
       2,
       "عدم وجود سیم کارت در پوز",
       4},
      {"link_wifi_no_address.png",
       {"wifi-connect"},
       {"netif wlan0 0x41 none", "timescale 200"},
       "خطا در برقراری ارتباط",
       2,
       "آدرس آی پی دریافت نشد",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", c.args);
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    for (const std::string& line : c.script) ASSERT_EQ(t.Command(line).substr(0, 2), "OK") << line;
    ASSERT_EQ(t.Command("key enter"), "OK");
    // Waits for the lower text where there is one; the frame read next is then expected to hold
    // both lines, and both rows are checked on that same frame.
    std::string second = c.second ? ToVisualText(c.second) : ToVisualText(c.text);
    ASSERT_TRUE(WaitFrameTextOn(t, second)) << t.Command("frame");
    Frame f = ParseFrame(t.Command("frame"));
    EXPECT_EQ(RowOf(f, c.text), c.row);
    if (c.second) {
      EXPECT_EQ(RowOf(f, c.second), c.secondRow);
    }
    Keep(t, c.shot);
    // The replies to these keys are not checked; the exit status below decides whether the screen
    // ended properly.
    t.Command("key esc");
    t.Command("key esc");
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

TEST_F(LinkMessagesE2e, settings_screens_take_their_keys) {
  {
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", {"serial-settings"});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    // The "=>" is part of the awaited text, so this checks which row is selected and not only that
    // the row is drawn.
    ASSERT_TRUE(WaitFrameTextOn(t, "=>Org. Msg"));
    Keep(t, "link_serial_settings.png");
    PressKeyOn(t, "down");
    ASSERT_TRUE(WaitFrameTextOn(t, "=>Pack Msg"));
    PressKeyOn(t, "enter");
    ASSERT_TRUE(WaitFrameTextOn(t, "SETUP SERIES"));
    Keep(t, "link_serial_setup.png");
    // Back and then 2 replace the last character of the setup line, which is why the expected
    // result ends in "n,2".
    PressKeyOn(t, "back");
    PressKeyOn(t, "2");
    PressKeyOn(t, "enter");
    ASSERT_TRUE(t.WaitOutput("RESULT 0 1 9600,8,n,2\n")) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
  }
  {
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", {"phone-numbers"});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    ASSERT_TRUE(WaitFrameTextOn(t, ToVisualText("پیش شماره تلفن:")));
    // Each field is typed only after its own prompt is on the screen; sent earlier, the digits
    // could land in the field before it.
    TypeKeysOn(t, "9");
    Keep(t, "link_dial_prefix.png");
    PressKeyOn(t, "enter");
    ASSERT_TRUE(WaitFrameTextOn(t, ToVisualText("ورود شماره اول:")));
    TypeKeysOn(t, "02188776655");
    PressKeyOn(t, "enter");
    ASSERT_TRUE(WaitFrameTextOn(t, ToVisualText("ورود شماره دوم:")));
    // Esc at the second number keeps what was already confirmed: the result carries the prefix 9
    // and the first number, followed by empty fields.
    PressKeyOn(t, "esc");
    ASSERT_TRUE(t.WaitOutput("RESULT 1 9|02188776655||\n")) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
    // Read after the process has ended, so the file is no longer being written. Only the exact
    // size is compared, so a change in the stored layout shows up here while a changed value of
    // equal length does not.
    EXPECT_EQ(ReadFileBytes(t.path("app/ctrl.log")).size(), 4044u);
  }
}

}  // namespace
