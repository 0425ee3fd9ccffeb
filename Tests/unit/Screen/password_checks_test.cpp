// Password checks against the provisioned store: right, wrong and cancelled
// entries for each check, the administrator's attempt record, the PIN-bypass
// check in both factory modes, the optional title, and nothing typed reaching
// standard output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "Calendar.h"
#include "PasswordChecks.h"
#include "VisualText.h"
#include "config.h"
#include "config_store_support.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

// Compares the whole path as the frame gives it, so callers pass it with its ../images/ prefix.
bool HasPicture(const std::string& frame, const std::string& file) {
  for (const std::string& p : FramePictures(frame))
    if (p == file) return true;
  return false;
}

// The length leaves out the terminator. A failed ASSERT in a helper like this returns from the
// helper alone; the test is marked failed but goes on.
void Put(const char* key, const char* value) { ASSERT_EQ(PutCfgData(key, value, int(strlen(value))), 0); }

// Waits until a frame after seq was published (the next screen), and a moment.
void WaitNextScreen(unsigned long seq) {
  // Polls every 2 ms, up to 2500 times, so it gives up after about 5 s and returns without an
  // error. The fixed 30 ms afterwards let the new screen get ready for keys.
  for (int i = 0; i < 2500 && FrameSeq() <= seq; ++i) usleep(2000);
  usleep(30000);
}

// Runs check, answering each screen in turn with its keys ("esc" cancels);
// returns the check's result, the platform time it took in *ms and whether the
// wrong-password message showed.
struct Outcome {
  // 99 is none of the results the checks give here (0 right, -1 wrong, -3 cancelled), so it shows
  // up if the check never returned.
  int result = 99;
  uint32_t ms = 0;
  bool message = false;
};
Outcome Answer(const std::function<int()>& check, const std::vector<std::string>& answers) {
  Outcome o;
  unsigned long seq = 0;
  // Read before the thread starts, so ms covers the whole check, including the time a
  // wrong-password message stays up.
  uint32_t start = sysGetTimerCount();
  ScreenThread run([&] { o.result = check(); });
  run.WaitShown();
  for (size_t i = 0; i < answers.size(); ++i) {
    const std::string& a = answers[i];
    if (i > 0) WaitNextScreen(seq);
    // Read before the keys are sent, so a screen that follows them at once still counts as newer
    // than seq when the next answer waits for it.
    seq = FrameSeq();
    if (a == "esc") {
      PressKey("esc");
    } else {
      TypeKeys(a);
      PressKey("enter");
    }
  }
  // The result belongs to the other thread until it has ended. After the join the last frame is
  // also final, so the picture check sees what the check left on the display.
  run.Join();
  o.ms = sysGetTimerCount() - start;
  o.message = HasPicture(FrameJson(), "../images/Error_Password.png");
  return o;
}

TEST(PasswordChecks, user_password_right_wrong_and_cancelled) {
  struct Case {
    const char* keys;
    int result;
    // The third entry begins with the right password and goes on, and is refused: the whole entry
    // has to match, not a prefix. Cancelling gives its own result and shows no message.
    bool message;
  } cases[] = {{"0000", 0, false}, {"1234", -1, true}, {"000000", -1, true}, {"esc", -3, false}};
  for (const Case& c : cases) {
    // A new home per case keeps one case's stored values from reaching the next.
    ScreenHome screen(10);
    pc::clear_tones();
    Outcome o = Answer([] { return CheckUserPassword(); }, {c.keys});
    EXPECT_EQ(o.result, c.result) << c.keys;
    EXPECT_EQ(o.message, c.message) << c.keys;
    // No key is sent once the message is up, so it runs its full time and the duration can be
    // checked.
    if (c.message) {
      EXPECT_GE(o.ms, 3000u) << "the message waits up to 3 s for a key";
    }
  }
}

TEST(PasswordChecks, the_optional_title_is_drawn_in_the_title_box) {
  ScreenHome screen(10);
  int result = 99;
  // Runs the thread directly and not through Answer(), because the title has to be looked at while
  // the entry is still open.
  ScreenThread run([&] { result = CheckUserPassword("پذیرنده"); });
  run.WaitShown();
  std::vector<FrameText> titles = TextsNamed(FrameJson(), ToVisualText("پذیرنده"));
  ASSERT_EQ(titles.size(), 1u) << FrameJson();
  const FrameText& t = titles[0];
  // Centred in (10, 2, 300, 35), in white.
  EXPECT_NEAR(t.bx + t.bw / 2.0, 10 + 300 / 2.0, 1.5);
  EXPECT_GE(t.by, 2);
  // The drawn text must end by y 37, the bottom of the title box.
  EXPECT_LE(t.by + t.bh, 2 + 35);
  EXPECT_EQ(t.fg, 0xFFFFFFFFul);
  PressKey("esc");
  run.Join();
  EXPECT_EQ(result, -3);
}

TEST(PasswordChecks, admin_password_records_the_miss_and_resets_the_count_on_success) {
  ScreenHome screen(10);
  // Sets a known clock, since a miss stores the moment it happened: 250107090500 is read as
  // 2025-01-07 09:05:00 and must come back as time 0905 and date 20250107.
  ASSERT_EQ(SetDateTimeText("250107090500"), 0);
  // Starts the count at its full value: the miss takes it to 2, the cancel leaves it there, and
  // the right password puts it back to 3. The three entries share one store, so their order
  // matters.
  Put("TERMINAL.PASSWORDS.TRYINGCOUNT", "3");
  Outcome miss = Answer(CheckAdminPassword, {"12345678"});
  EXPECT_EQ(miss.result, -1);
  EXPECT_TRUE(miss.message);
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.TRYINGCOUNT"), "2");
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.UNBLOCKTIME"), "0905");
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.UNBLOCKDATE"), "20250107");
  Outcome cancel = Answer(CheckAdminPassword, {"esc"});
  EXPECT_EQ(cancel.result, -3);
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.TRYINGCOUNT"), "2") << "a cancel is not a miss";
  Outcome hit = Answer(CheckAdminPassword, {"14725836"});
  EXPECT_EQ(hit.result, 0);
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.TRYINGCOUNT"), "3");
}

TEST(PasswordChecks, pin_bypass_grants_only_the_right_password_in_each_factory_mode) {
  struct Case {
    const char* mode;
    // One entry per screen in turn. In mode 0 a wrong first password leads to a second screen for
    // the administrator's, so those cases have two answers; in mode 1 a wrong entry ends the check
    // at once.
    std::vector<std::string> answers;
    int result;
  } cases[] = {
      {"0", {"11223344"}, 0},               // the PIN-bypass password
      {"0", {"99999999", "14725836"}, 0},   // else the administrator password
      {"0", {"99999999", "99999999"}, -1},  // both wrong: refused
      {"0", {"99999999", "esc"}, -3},       // administrator entry cancelled: refused
      {"0", {"esc"}, -3},
      {"1", {"0000"}, 0},  // the user password, 4 to 6 digits
      {"1", {"9999"}, -1},
      {"1", {"esc"}, -3},
  };
  for (const Case& c : cases) {
    ScreenHome screen(10);
    // The keys are written after ScreenHome is built, as every case gets its own store and would
    // otherwise run with the provisioned values.
    Put("TERMINAL.FACTORYMODE", c.mode);
    Put("TERMINAL.PASSWORDS.PINBYPASS", "11223344");
    Outcome o = Answer(CheckPinBypassPassword, c.answers);
    EXPECT_EQ(o.result, c.result) << "mode " << c.mode << " first " << c.answers[0];
  }
}

TEST(PasswordChecks, default_password_is_the_provisioned_one) {
  ScreenHome screen(10);
  EXPECT_EQ(Answer(CheckDefaultPassword, {"0000"}).result, 0);
  // The changed value applies to the very next check: what was accepted just before is now
  // refused.
  Put(DEFAULT_PASSWORD_KEY, "5173");
  EXPECT_EQ(Answer(CheckDefaultPassword, {"0000"}).result, -1);
  EXPECT_EQ(Answer(CheckDefaultPassword, {"5173"}).result, 0);
  EXPECT_EQ(Answer(CheckDefaultPassword, {"esc"}).result, -3);
}

TEST(PasswordChecks, nothing_typed_reaches_standard_output) {
  ScreenHome screen(10);
  // Makes the first entry below a right one and the second a wrong one, so both paths of the check
  // are covered by the capture.
  Put("TERMINAL.PASSWORDS.USER", "864209");
  testing::internal::CaptureStdout();
  Answer([] { return CheckUserPassword(); }, {"864209"});
  Answer([] { return CheckUserPassword(); }, {"975317"});
  Answer(CheckAdminPassword, {"86420975"});
  std::string out = testing::internal::GetCapturedStdout();
  // The last value in the list is never typed here; it is the administrator password the store
  // holds, which must not be printed when a wrong entry is compared with it.
  for (const char* secret : {"864209", "975317", "86420975", "14725836"})
    EXPECT_EQ(out.find(secret), std::string::npos) << secret;
}

}  // namespace
