// The card tracks: the card number found in track 2 (or track 3 when track 2 is
// empty), and a swipe read into the transaction record through the PC reader,
// whose result bits are also scripted here (magRead is wrapped). A card that is
// not read leaves no card data and is never marked read; nothing is printed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CardTracks.h"
#include "TranObj.h"
#include "mag.h"
#include "pc_internal.h"

// The reader's result bits, replaced when forced_bits is not negative.
static int forced_bits = -1;
extern "C" int __real_magRead(char* track1, char* track2, char* track3);
extern "C" int __wrap_magRead(char* track1, char* track2, char* track3) {
  int r = __real_magRead(track1, track2, track3);
  return forced_bits >= 0 ? forced_bits : r;
}

namespace {

struct PanCase {
  const char* track2;
  const char* track3;
  int result;
  const char* pan;  // what pan holds afterwards
};

TEST(CardTracks, the_card_number_is_found_before_the_separator_of_track_2_or_track_3) {
  const PanCase cases[] = {
      {"6037991234567890=12345678901234567890", "", 0, "6037991234567890"},  // 37 characters, '=' after 16
      {"1234567890123=", "", 0, "1234567890123"},                            // 13 digits
      {"1234567890123456789=1", "", 0, "1234567890123456789"},               // 19 digits
      {"123456789012=2512", "", 12, "untouched"},                            // 12 digits
      {"12345678901234567890=1", "", 12, "untouched"},                       // '=' after 20
      {"123456789012345678901=1", "", 12, "untouched"},                      // '=' after 21: not looked at
      {"6037991234567890", "", 12, "untouched"},                             // no separator
      {"=6037991234567890", "", 12, "untouched"},
      {"", "", 12, "untouched"},
      // Track 3: the number starts at its third character.
      {"", "016037991234567890=99", 0, "6037991234567890"},
      {"", "011234567890123456789=", 0, "1234567890123456789"},  // '=' at 22, the last looked at
      {"", "0112345678901234567890=", 12, "untouched"},          // '=' at 23
      {"", "01=6037991234567890", 12, "untouched"},
      {"", "0=", 12, "untouched"},
      // Track 2 wins when both are there.
      {"5894631234567890=25", "016037991234567890=99", 0, "5894631234567890"},
  };
  for (const PanCase& c : cases) {
    char track2[TRACK2_BUFFER_SIZE] = {0}, track3[TRACK3_BUFFER_SIZE] = {0}, pan[PAN_BUFFER_SIZE] = "untouched";
    strncpy(track2, c.track2, sizeof track2 - 1);
    strncpy(track3, c.track3, sizeof track3 - 1);
    EXPECT_EQ(GetPanFromTracks(pan, track2, track3), c.result) << "track 2 " << c.track2 << " track 3 " << c.track3;
    EXPECT_STREQ(pan, c.pan) << "track 2 " << c.track2 << " track 3 " << c.track3;
  }
}

TEST(CardTracks, unterminated_buffers_are_cut_at_their_ends) {
  // Every byte set: the readers terminate track 2 at byte 38 and track 3 at 105.
  char track2[TRACK2_BUFFER_SIZE], track3[TRACK3_BUFFER_SIZE], pan[PAN_BUFFER_SIZE] = "";
  memset(track2, '1', sizeof track2);
  memset(track3, '9', sizeof track3);
  track2[16] = '=';
  EXPECT_EQ(GetPanFromTracks(pan, track2, track3), 0);
  EXPECT_STREQ(pan, "1111111111111111");
  EXPECT_EQ(strlen(track2), 37u);
  track2[0] = '\0';
  track3[20] = '=';
  EXPECT_EQ(GetPanFromTracks(pan, track2, track3), 0);
  EXPECT_STREQ(pan, "999999999999999999");
  EXPECT_EQ(strlen(track3), 104u);
}

class SwipeRead : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    magOpen();
    magReset();
    forced_bits = -1;
    memset(&g_TranObj, 0, sizeof g_TranObj);
  }
  void TearDown() override {
    forced_bits = -1;
    magClose();
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    if (HasFailure()) fputs(out.c_str(), stderr);  // the failures' own messages are in it
    EXPECT_EQ(out.find("1234567890"), std::string::npos) << "card data in the output";
  }
  // A swipe of track2 read into g_TranObj, with the reader's bits forced or not.
  int SwipeAndRead(const std::string& track2, int bits = -1) {
    EXPECT_EQ(pc::control_dispatch("swipe " + track2), "OK");
    forced_bits = bits;
    int r = MagReadToTranObj();
    forced_bits = -1;
    return r;
  }
  static bool CardDataWiped() {
    const IsoFieldBuffers& f = g_TranObj.IsoFields;
    const char zero[sizeof f.szTrack2] = {0};
    return memcmp(f.szTrack2, zero, sizeof f.szTrack2) == 0 && memcmp(f.szPan, zero, sizeof f.szPan) == 0;
  }
};

TEST_F(SwipeRead, a_good_swipe_fills_fields_2_and_35_and_marks_the_card_read) {
  EXPECT_EQ(SwipeAndRead("6037991234567890=12345678901234567890"), 0);
  EXPECT_EQ(g_TranObj.nCardRead, 1);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "6037991234567890");
  EXPECT_STREQ(g_TranObj.IsoFields.szTrack2, "6037991234567890=12345678901234567890");
  // The shortest track taken: 24 characters.
  EXPECT_EQ(SwipeAndRead("5894631234567890=2512101"), 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "5894631234567890");
}

TEST_F(SwipeRead, a_card_that_is_not_read_leaves_nothing_and_is_not_marked_read) {
  struct {
    const char* track2;
    int bits;  // the reader's result, -1 as the reader gives it
  } cases[] = {
      {"bad", -1},                                  // every track unreadable: 0x70
      {"6037991234567890=1234567890123", 0x22},     // track 2 read and reported unreadable
      {"6037991234567890=1234567890123", 0x12},     // track 1 reported unreadable
      {"6037991234567890=1234567890123", 0x42},     // track 3 reported unreadable
      {"6037991234567890=123456", -1},              // 23 characters
      {"603799123456789012345=1234567890123", -1},  // '=' after 21
      {"12345678901234567890123456789012345", -1},  // no separator
  };
  for (const auto& c : cases) {
    // A card read before: a failed read must not leave it behind.
    ASSERT_EQ(SwipeAndRead("5894631234567890=2512101"), 0);
    EXPECT_EQ(SwipeAndRead(c.track2, c.bits), 12) << c.track2 << " bits " << c.bits;
    EXPECT_EQ(g_TranObj.nCardRead, 0) << c.track2;
    EXPECT_TRUE(CardDataWiped()) << c.track2;
  }
  // No card swiped at all: the reader gives an empty track.
  EXPECT_EQ(MagReadToTranObj(), 12);
  EXPECT_EQ(g_TranObj.nCardRead, 0);
}

}  // namespace
