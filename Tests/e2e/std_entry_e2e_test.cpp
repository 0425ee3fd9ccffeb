// The edit field in the kit driver, typed through the control channel and read
// from the published frame; a masked entry leaves no typed digit in the output.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "frame_items.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFieldY = 90;

// The field's text as shown, and the mode tag above it.
std::string Shown(const Frame& f) {
  std::string shown;
  for (const FrameItem& t : f.texts())
    if (t.at_y >= kFieldY) shown += t.text;
  return shown;
}

std::string Tag(const Frame& f) {
  std::string tag;
  for (const FrameItem& t : f.texts())
    if (t.at_y < kFieldY && t.at_y > 60) tag = t.text;
  return tag;
}

// Waits until the published frame satisfies ok.
template <typename F>
bool WaitFrame(TerminalProcess& t, F ok, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (ok(ParseFrame(t.Command("frame")))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Keeps a screenshot in the build tree for a person to look at.
void KeepScreenshot(TerminalProcess& t, const std::string& name) {
  ASSERT_EQ(t.Command("screenshot " + name).rfind("OK", 0), 0u);
  std::string keep = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(keep);
  fs::copy_file(t.path("screens/" + name), keep + "/" + name, fs::copy_options::overwrite_existing);
}

bool Start(TerminalProcess& t, const std::vector<std::string>& args) {
  t.SetExecutable("Tests/driver/kit_driver", args);
  t.Start();
  if (!t.WaitReady()) return false;
  return WaitFrame(t, [](const Frame& f) {
    for (const FrameItem& p : f.pictures())
      if (p.file == "../images/EditBox_1.png") return true;
    return false;
  });
}

// One key, then the frame that shows its effect. The field drops keys typed
// while it is busy, so each waits for the last.
bool Type(TerminalProcess& t, const std::string& key, const std::string& shown) {
  if (t.Command("key " + key) != "OK") return false;
  return WaitFrame(t, [&](const Frame& f) { return Shown(f) == shown; });
}

TEST(StdEntryE2e, digits_show_grouped_and_come_back_plain) {
  TerminalProcess t;
  ASSERT_TRUE(Start(t, {"std-entry", "1", "12", "1", "XXX,XXX,XXX"}));
  const char* steps[][2] = {{"1", "1"},         {"2", "12"},         {"5", "125"},
                            {"0", "1,250"},     {"0", "12,500"},     {"0", "125,000"},
                            {"0", "1,250,000"}, {"back", "125,000"}, {"0", "1,250,000"}};
  for (auto& s : steps) ASSERT_TRUE(Type(t, s[0], s[1])) << s[0] << " -> " << s[1];
  KeepScreenshot(t, "std_entry_amount.png");
  EXPECT_EQ(t.Command("key enter"), "OK");
  EXPECT_TRUE(t.WaitOutput("RESULT 0 1250000\n")) << t.Output();
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(StdEntryE2e, symbols_and_mode_tags_show_as_typed) {
  TerminalProcess t;
  ASSERT_TRUE(Start(t, {"std-entry", "9", "8", "0"}));
  EXPECT_TRUE(WaitFrame(t, [](const Frame& f) { return Tag(f) == "[123]"; }));
  ASSERT_TRUE(Type(t, "1", "1"));
  ASSERT_TRUE(Type(t, "2", "12"));
  ASSERT_EQ(t.Command("key mode"), "OK");
  ASSERT_TRUE(WaitFrame(t, [](const Frame& f) { return Tag(f) == "[.,*]"; })) << t.Command("frame");
  ASSERT_TRUE(Type(t, "1", "12 "));
  ASSERT_TRUE(Type(t, "1", "12-"));
  KeepScreenshot(t, "std_entry_symbols.png");
  EXPECT_EQ(t.Command("key enter"), "OK");
  EXPECT_TRUE(t.WaitOutput("RESULT 0 12-\n")) << t.Output();
}

TEST(StdEntryE2e, masked_entry_leaves_no_typed_digit_behind) {
  TerminalProcess t;
  ASSERT_TRUE(Start(t, {"std-entry", "0x8001", "4", "4", "-", "0", "0", "5555"}));
  // A preset text is not taken: Enter on the empty field only beeps.
  EXPECT_EQ(t.Command("tones clear"), "OK");
  EXPECT_EQ(t.Command("key enter"), "OK");
  EXPECT_TRUE(WaitFrame(t, [&](const Frame&) { return t.Command("tones") == "[{\"freq\":2700,\"ms\":30}]"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the click ends before the next key
  const char* steps[][2] = {{"7", "*"}, {"3", "**"}, {"9", "***"}, {"8", "****"}};
  for (auto& s : steps) ASSERT_TRUE(Type(t, s[0], s[1])) << s[0];
  KeepScreenshot(t, "std_entry_masked.png");
  EXPECT_EQ(t.Command("key enter"), "OK");
  EXPECT_TRUE(t.WaitOutput("RESULT 0 length 4\n")) << t.Output();
  EXPECT_EQ(t.WaitExit(), 0);

  // Neither the console nor any serial log holds what was typed.
  EXPECT_EQ(t.Output().find("7398"), std::string::npos);
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(t.home(), ec)) {
    if (!e.is_regular_file() || e.path().extension() == ".png" || e.path().extension() == ".ttf") continue;
    std::string p = e.path().string();
    if (p.find("/serial") == std::string::npos && p.find("console.log") == std::string::npos) continue;
    EXPECT_EQ(ReadFileBytes(p).find("7398"), std::string::npos) << p;
  }
}

TEST(StdEntryE2e, idle_field_times_out_and_esc_cancels) {
  {
    TerminalProcess t;
    ASSERT_TRUE(Start(t, {"std-entry", "1", "8", "0", "-", "20"}));
    EXPECT_EQ(t.Command("timescale 200"), "OK");
    EXPECT_TRUE(t.WaitOutput("RESULT -2 \n", 10000)) << t.Output();
  }
  {
    TerminalProcess t;
    ASSERT_TRUE(Start(t, {"std-entry", "1", "8", "0"}));
    ASSERT_TRUE(Type(t, "4", "4"));
    EXPECT_EQ(t.Command("key esc"), "OK");
    EXPECT_TRUE(t.WaitOutput("RESULT -3 4\n")) << t.Output();
  }
}

}  // namespace
