// The card reader's swipe slot: a swipe from the control channel waits until it is
// read or the reader is reset or closed; an unreadable swipe reads with the error
// bits 0x70; track 2 never shows in the output.
#include <gtest/gtest.h>

#include <string>

#include "mag.h"
#include "pc_internal.h"

namespace {

// Fills the 38-byte track 2 buffers exactly with its terminator; one digit more is a swipe that
// malformed_swipes_are_refused expects to be turned away.
const std::string kTrack2 = "6037991234567890=12345678901234567890";  // 37 characters

struct Read {
  int result;
  std::string t1, t2, t3;
};

Read ReadCard() {
  // The "x" in each buffer makes an empty string afterwards prove that magRead wrote a terminator,
  // even with no card.
  char t1[80] = "x", t2[38] = "x", t3[105] = "x";
  int r = magRead(t1, t2, t3);
  return {r, t1, t2, t3};
}

class CardReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capturing starts before magOpen so that its output is searched too; magReset then drops a
    // swipe left by an earlier test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    magOpen();
    magReset();
  }
  void TearDown() override {
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // Ten leading digits are enough to match, so a track cut short or masked after them still
    // fails the test.
    EXPECT_EQ(out.find("6037991234"), std::string::npos) << "track data in the output";
  }
};

TEST_F(CardReader, a_swipe_waits_in_the_slot_until_it_is_read_once) {
  EXPECT_EQ(magSwiped(), 0);
  EXPECT_EQ(ReadCard().result, 0) << "no card";
  ASSERT_EQ(pc::control_dispatch("swipe " + kTrack2), "OK");
  EXPECT_EQ(magSwiped(), 1);
  EXPECT_EQ(magSwiped(), 1) << "asking does not take the card";
  Read r = ReadCard();
  EXPECT_EQ(r.result, 0x02);
  EXPECT_EQ(r.result & 0x70, 0);
  EXPECT_EQ(r.t2, kTrack2);
  EXPECT_EQ(r.t1, "");
  EXPECT_EQ(r.t3, "");
  EXPECT_EQ(magSwiped(), 0);
  r = ReadCard();
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.t2, "");

  // Null buffers for tracks 1 and 3 leave the result at 0x02, the bit for track 2.
  pc::control_dispatch("swipe 5022291012345678=9912");
  char t2[38];
  EXPECT_EQ(magRead(nullptr, t2, nullptr), 0x02) << "only track 2 wanted";
  EXPECT_STREQ(t2, "5022291012345678=9912");
}

TEST_F(CardReader, an_unreadable_swipe_reads_with_the_error_bits) {
  ASSERT_EQ(pc::control_dispatch("swipe bad"), "OK");
  EXPECT_EQ(magSwiped(), 1);
  Read r = ReadCard();
  EXPECT_EQ(r.result & 0x70, 0x70);
  EXPECT_EQ(r.t2, "");
  EXPECT_EQ(magSwiped(), 0);
}

TEST_F(CardReader, the_last_swipe_counts_and_reset_or_close_forget_it) {
  pc::control_dispatch("swipe 1111222233334444=1");
  // Replaces the unread swipe before it: the slot holds one card, not a queue.
  pc::control_dispatch("swipe " + kTrack2);
  EXPECT_EQ(ReadCard().t2, kTrack2);

  pc::control_dispatch("swipe " + kTrack2);
  magReset();
  EXPECT_EQ(magSwiped(), 0);

  pc::control_dispatch("swipe " + kTrack2);
  magClose();
  EXPECT_EQ(magSwiped(), 0);
  EXPECT_EQ(pc::control_dispatch("swipe " + kTrack2), "ERR card reader closed");
  magOpen();
  EXPECT_EQ(magSwiped(), 0);
}

TEST_F(CardReader, malformed_swipes_are_refused) {
  // No track at all, 38 characters, and a space inside the track; rfind with position 0 tests that
  // the answer starts with ERR.
  for (const std::string& bad : {std::string("swipe"), "swipe " + kTrack2 + "1", std::string("swipe 6037 9912=1")})
    EXPECT_EQ(pc::control_dispatch(bad).rfind("ERR", 0), 0u);
  EXPECT_EQ(magSwiped(), 0);
}

}  // namespace
