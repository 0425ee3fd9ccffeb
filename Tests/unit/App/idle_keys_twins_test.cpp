// The idle keys and the support entry where the releases differ, on the
// in-process platform: a cancelled code on key '2', key '4' or the support entry
// is refused with the wrong-password message in the earlier release and left
// silently in this one; key Down opens the transaction browser here and nothing
// in the earlier release.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "IdleLoop.h"
#include "MenuTree.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "Timers.h"
#include "pc_internal.h"
#include "screen_keys.h"

namespace {

const bool kLegacy = std::strcmp(ReleaseName(), "QELPOS-legacy") == 0;

bool Shows(const std::string& picture) {
  for (const std::string& p : FramePictures(FrameJson()))
    if (p.find(picture) != std::string::npos) return true;
  return false;
}

bool AskingCode() { return Shows("GetPass_Manager.png"); }

// Runs fn while key is pressed until the code screen shows, then cancels it.
void CancelCodeOf(const std::string& key, const std::function<void()>& fn) {
  std::thread person([] {
    for (int i = 0; i < 500 && !AskingCode(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PressKey("esc");
  });
  if (key.empty()) {
    fn();
  } else {
    RunPressing(key, fn, AskingCode);
  }
  person.join();
}

class IdleKeysTwins : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    testing::internal::GetCapturedStdout();
  }
  ScreenHome screen_{20};
};

TEST_F(IdleKeysTwins, a_cancelled_code_is_refused_with_the_wrong_password_message_in_the_earlier_release_only) {
  struct Case {
    const char* name;
    const char* key;  // of the idle wait; none: the support entry itself
    int result;
  } cases[] = {{"key 2", "2", 22}, {"key 4", "4", 22}, {"support entry", "", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    CancelCodeOf(c.key, [&] { result = *c.key ? IdleKeyDispatch() : SupportMenu(); });
    EXPECT_EQ(result, c.result);
    // Nothing is drawn after the message: the last frame shows what came last.
    EXPECT_EQ(Shows("Error_Password.png"), kLegacy) << FrameJson();
  }
}

TEST_F(IdleKeysTwins, key_down_browses_the_transactions_here_and_does_nothing_in_the_earlier_release) {
  unsigned long seq = 0;
  int result = -1;
  RunPressing(
      "down",
      [&] {
        seq = FrameSeq();
        result = IdleKeyDispatch();
      },
      [] { return false; });
  EXPECT_EQ(result, 22);
  EXPECT_EQ(FrameSeq() == seq, kLegacy) << "the earlier release draws nothing for Down";
}

}  // namespace
