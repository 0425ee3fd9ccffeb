// The edit field on the PC platform: keys through the real keypad queue and the
// real Run loop on a test-held tick, the shown text read from the published frame,
// key beeps from the platform's tone record.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "QELUIDisplay.h"
#include "StdEntry.h"
#include "VisualText.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "temp_home.h"
#include "typed_entry.h"

// The entry's texts are checked at the moment they are freed: this test is linked
// with free wrapped.
extern "C" void __real_free(void* p);

namespace {

// One heap block to observe: p is its address and n the number of bytes to inspect, set by the
// test, while freed and zero are the findings that __wrap_free writes back.
struct FreeWatch {
  void* p = nullptr;
  size_t n = 0;
  bool freed = false;
  bool zero = false;
};
FreeWatch g_watches[4];
// Number of leading g_watches entries that __wrap_free looks at; 0 switches the check off. Frees
// reach the wrapper from outside the tests too, so entries are filled first and the count is
// raised afterwards.
std::atomic<int> g_watchCount{0};

}  // namespace

extern "C" void __wrap_free(void* p) {
  int count = g_watchCount.load();
  for (int i = 0; i < count && p != nullptr; ++i) {
    FreeWatch& w = g_watches[i];
    // Only the first free of a watched address is recorded. The allocator may hand the same
    // address out again, and a later free of that new block must not overwrite the finding.
    if (w.p != p || w.freed) continue;
    w.freed = true;
    // The bytes are read before __real_free, because afterwards the block no longer belongs to the
    // program. The flag starts true and drops to false at the first byte that isn't 0.
    w.zero = true;
    for (size_t k = 0; k < w.n; ++k) w.zero = w.zero && static_cast<const unsigned char*>(p)[k] == 0;
  }
  __real_free(p);
}

namespace {

// The box used for the fields. kY also divides the published texts: Shown() takes those at or
// below it and Tag() those above it.
constexpr int kX = 10, kY = 80, kW = 300, kH = 50;

// Counts only tones that match the key beep in both frequency and length; other tones in the
// record don't disturb the count. Each comparison adds 0 or 1.
int KeyBeeps() {
  int n = 0;
  for (const pc::Tone& t : pc::tones()) n += t.frequency == 2700 && t.ms == 30;
  return n;
}

class StdEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.LinkFonts();
    // Releasing before DispInit gives each test a new display object without a font, so neither
    // font nor colours carry over from the test before.
    DispRelease();
    DispInit();
    font_ = DispLoadFont("../fonts/koodakbd.ttf", 30);
    ASSERT_NE(font_, nullptr);
    DispSetFont(font_);
    DispSetBgColor(2);
    DispSetFgColor(1);
    DispCls();
    DispFlip();
    // The tone record accumulates over the process, so it is emptied here for the beeps to be
    // counted from the start of the test.
    pc::clear_tones();
  }

  static std::unique_ptr<TypedEntry> Make(int modes, int maxLen, int minLen = 0, const char* format = nullptr,
                                          const char* init = nullptr, int timeoutSec = 0, int border = 0, int w = kW) {
    return std::make_unique<TypedEntry>(init, modes, maxLen, minLen, format, "*", 1, nullptr, border, timeoutSec, kX,
                                        kY, w, kH, nullptr);
  }

  // The field's text as the published frame shows it (both lines when it wraps).
  static std::string Shown() {
    std::string shown;
    // Texts are joined in frame order, so a wrapped text reads as one string only if its first
    // line comes first in the frame.
    for (const FrameItem& t : CurrentFrame().texts())
      if (t.at_y >= kY) shown += t.text;
    return shown;
  }
  // The mode tag shown above the field, "" when there is none.
  static std::string Tag() {
    std::string tag;
    for (const FrameItem& t : CurrentFrame().texts())
      if (t.at_y < kY) tag = t.text;
    return tag;
  }

  TempHome home_{false};
  IDirectFBFont* font_ = nullptr;
};

// One table row. The script holds key names, "pause" and "tick:N" steps; result is expected both
// from RunScript and from GetResult: 0 accepted, -2 timed out, -3 cancelled. The value is what
// GetValue returns and shown is what the frame displays, and the two differ for masked or
// formatted fields.
struct ScriptCase {
  const char* name;
  int modes;
  int maxLen;
  int minLen;
  const char* format;
  const char* init;
  int timeoutSec;
  std::vector<std::string> script;
  int result;
  const char* value;
  const char* shown;
  int beeps;
};

TEST_F(StdEntryTest, keys_build_the_text_as_the_table_says) {
  const int masked = ENTRY_MASKED | INPUT_DIGITS;
  const ScriptCase cases[] = {
      {"single-character keys append each press", 1, 10, 0, nullptr, nullptr, 0, {"5", "5", "enter"}, 0, "55", "55", 0},
      {"a pause between single-character keys",
       1,
       10,
       0,
       nullptr,
       nullptr,
       0,
       {"5", "pause", "5", "enter"},
       0,
       "55",
       "55",
       0},
      {"three taps of 2 give C", 2, 10, 0, nullptr, nullptr, 0, {"2", "2", "2", "enter"}, 0, "C", "C", 0},
      {"a fourth tap wraps to A", 2, 10, 0, nullptr, nullptr, 0, {"2", "2", "2", "2", "enter"}, 0, "A", "A", 0},
      {"after a pause the key starts a new character",
       2,
       10,
       0,
       nullptr,
       nullptr,
       0,
       {"2", "2", "2", "2", "pause", "2", "enter"},
       0,
       "AA",
       "AA",
       0},
      {"another key starts a new character at once",
       2,
       10,
       0,
       nullptr,
       nullptr,
       0,
       {"2", "2", "3", "enter"},
       0,
       "BD",
       "BD",
       0},
      {"a full field beeps at a new key and takes one after back",
       1,
       4,
       0,
       nullptr,
       nullptr,
       0,
       {"1", "2", "3", "4", "5", "back", "6", "enter"},
       0,
       "1236",
       "1236",
       1},
      {"Enter below the minimum beeps and keeps the entry open",
       1,
       8,
       4,
       nullptr,
       nullptr,
       0,
       {"1", "2", "enter", "3", "4", "enter"},
       0,
       "1234",
       "1234",
       1},
      {"back on an empty field beeps", 1, 8, 0, nullptr, nullptr, 0, {"back", "enter"}, 0, "", "", 1},
      {"Esc cancels and keeps a plain text", 1, 8, 0, nullptr, nullptr, 0, {"1", "esc"}, -3, "1", "1", 0},
      {"thousands separators",
       1,
       12,
       0,
       "XXX,XXX,XXX",
       nullptr,
       0,
       {"7", "6", "5", "4", "3", "2", "1", "enter"},
       0,
       "7654321",
       "7,654,321",
       0},
      {"separators past the mask's groups",
       1,
       12,
       0,
       "XXX,XXX,XXX",
       nullptr,
       0,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "enter"},
       0,
       "123456789012",
       "123,456,789,012",
       0},
      {"date mask",
       1,
       6,
       0,
       "XX-XX-XX",
       nullptr,
       0,
       {"1", "4", "0", "3", "1", "2", "enter"},
       0,
       "140312",
       "14-03-12",
       0},
      {"date mask past its groups",
       1,
       8,
       0,
       "XX-XX-XX",
       nullptr,
       0,
       {"1", "2", "3", "4", "5", "6", "7", "8", "enter"},
       0,
       "12345678",
       "12-34-56-78",
       0},
      {"no separator next to a space",
       9,
       8,
       0,
       "XXX,XXX,XXX",
       nullptr,
       0,
       {"1", "2", "mode", "1", "mode", "3", "4", "5", "enter"},
       0,
       "12 345",
       "12 345",
       0},
      {"a masked field shows asterisks",
       masked,
       6,
       0,
       nullptr,
       nullptr,
       0,
       {"1", "2", "3", "4", "enter"},
       0,
       "1234",
       "****",
       0},
      {"a masked field ignores its preset text",
       masked,
       6,
       4,
       nullptr,
       "1234",
       0,
       {"enter", "1", "esc"},
       -3,
       "",
       "*",
       1},
      {"a cancelled masked field forgets its text",
       masked,
       6,
       0,
       nullptr,
       nullptr,
       0,
       {"7", "3", "9", "esc"},
       -3,
       "",
       "***",
       0},
      {"caller's map mode without a map beeps", 64, 8, 0, nullptr, nullptr, 0, {"5", "enter"}, 0, "", "", 1},
      {"the text shows as typed, never reordered",
       9,
       8,
       0,
       nullptr,
       nullptr,
       0,
       {"1", "2", "mode", "1", "1", "enter"},
       0,
       "12-",
       "12-",
       0},
      {"symbols cycle on key 0", 8, 8, 0, nullptr, nullptr, 0, {"0", "0", "0", "0", "enter"}, 0, "#", "#", 0},
      {"hexadecimal letters on key 3", 32, 8, 0, nullptr, nullptr, 0, {"3", "3", "3", "enter"}, 0, "E", "E", 0},
      {"binary has no 2", 16, 8, 0, nullptr, nullptr, 0, {"1", "2", "0", "enter"}, 0, "10", "10", 1},
      {"small letters have nothing on key 1", 4, 8, 0, nullptr, nullptr, 0, {"1", "6", "6", "enter"}, 0, "n", "n", 1},
      {"a preset plain text is kept", 1, 8, 0, nullptr, "42", 0, {"7", "enter"}, 0, "427", "427", 0},
      {"idle for the time-out returns -2", 1, 8, 0, nullptr, nullptr, 20, {"tick:20000"}, -2, "", "", 0},
      {"each key restarts the time-out",
       1,
       8,
       0,
       nullptr,
       nullptr,
       20,
       {"tick:19999", "5", "tick:19999", "tick:1"},
       -2,
       "5",
       "5",
       0},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc::clear_tones();
    DispCls();
    auto entry = Make(c.modes, c.maxLen, c.minLen, c.format, c.init, c.timeoutSec);
    bool stalled = false;
    EXPECT_EQ(RunScript(*entry, c.script, &stalled), c.result);
    EXPECT_FALSE(stalled);
    EXPECT_EQ(entry->GetResult(), c.result);
    char value[64];
    memset(value, 'x', sizeof value);
    entry->GetValue(value);
    EXPECT_STREQ(value, c.value);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(KeyBeeps(), c.beeps);
  }
}

TEST_F(StdEntryTest, key_beep_is_2700_hz_for_30_ms) {
  cQELStdEntry entry(nullptr, 1, 4, 0, nullptr, nullptr, 0, nullptr, 0, 0, kX, kY, kW, kH, font_);
  entry.KeyBeep();
  // Must be an ASSERT: the next lines index the first tone, which doesn't exist if the record is
  // empty.
  ASSERT_EQ(pc::tones().size(), 1u);
  EXPECT_EQ(pc::tones()[0].frequency, 2700u);
  EXPECT_EQ(pc::tones()[0].ms, 30u);
}

TEST_F(StdEntryTest, constructors_leave_no_field_unset) {
  cQELStdEntry plain;
  EXPECT_EQ(plain.szValue, nullptr);
  EXPECT_EQ(plain.szDisplay, nullptr);
  EXPECT_EQ(plain.nModes, 1);
  EXPECT_EQ(plain.nMode, 1);
  EXPECT_EQ(plain.bVisible, 1);
  EXPECT_EQ(plain.pFont, nullptr);
  EXPECT_EQ(plain.customKeyMap[0][0], nullptr);

  // Created with a null font: the field's own font file; a caller's map is copied.
  static const char* const map[10][10] = {{"5", "x", "y", nullptr}};
  cQELStdEntry made(nullptr, INPUT_CUSTOM | INPUT_DIGITS, 4, 0, "", "", 0, map, 0, 0, kX, kY, kW, kH, nullptr);
  EXPECT_STREQ(made.szFontFile, "../fonts/koodakbd.ttf");
  EXPECT_EQ(made.nFontSize, 30);
  EXPECT_NE(made.pFont, nullptr);
  EXPECT_EQ(made.szFormat, nullptr) << "an empty format leaves the field null";
  EXPECT_EQ(made.szSecond, nullptr);
  EXPECT_EQ(made.customKeyMap[0][1], map[0][1]);
  EXPECT_EQ(made.customKeyMap[1][0], nullptr);
  EXPECT_EQ(made.nMode, INPUT_DIGITS);
  made.NextInputMode();
  made.LoadKeyMap();
  EXPECT_EQ(made.nMode, INPUT_CUSTOM) << "modes 2 to 32 are passed over";
  EXPECT_EQ(made.ProcessKey(KEY_5), ENTRY_REDRAW);
  EXPECT_EQ(made.ProcessKey(KEY_5), ENTRY_REDRAW);
  char value[8];
  made.GetValue(value);
  EXPECT_STREQ(value, "y");

  EXPECT_EQ(made.CheckInputModes(ENTRY_MASKED), -1);
  cQELStdEntry none(nullptr, ENTRY_MASKED, 4, 0, nullptr, nullptr, 0, nullptr, 0, 0, kX, kY, kW, kH, font_);
  EXPECT_EQ(none.LoadKeyMap(), -1);
}

TEST_F(StdEntryTest, set_value_cuts_at_the_maximum_and_marks_the_field_full) {
  cQELStdEntry entry(nullptr, 1, 4, 0, nullptr, nullptr, 0, nullptr, 0, 0, kX, kY, kW, kH, font_);
  // Six characters into a maximum of four: "1234" remains, the length is 4 and the field counts as
  // full until back removes a character.
  entry.SetValue("123456");
  char value[16];
  entry.GetValue(value);
  EXPECT_STREQ(value, "1234");
  EXPECT_EQ(entry.bFull, 1);
  EXPECT_EQ(entry.nLen, 4);
  EXPECT_EQ(entry.ProcessKey(KEY_BACK), ENTRY_REDRAW);
  EXPECT_EQ(entry.bFull, 0);
  // Null empties the field and leaves it marked as unmodified.
  entry.SetValue(nullptr);
  entry.GetValue(value);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(entry.nLen, 0);
  EXPECT_EQ(entry.bModified, 0);
  // The minimum length is 0, so Enter accepts the empty field.
  EXPECT_EQ(entry.ProcessKey(KEY_ENTER), ENTRY_ACCEPTED);
  EXPECT_EQ(entry.ProcessKey(KEY_ESC), ENTRY_CANCEL);
  EXPECT_EQ(entry.ProcessKey(KEY_FUNCTION), ENTRY_NO_REDRAW);
}

TEST_F(StdEntryTest, mode_tag_shows_with_two_modes_and_no_mask) {
  struct Case {
    int modes;
    int presses;  // of the mode key
    std::string tag;
    int mode;
  };
  // Expected tag for small letters, shaped and reordered like displayed text. It is copied into a
  // std::string because ToVisualText returns a slot that later calls reuse.
  const std::string small = ToVisualText("[\xD8\xA7\xD9\x84\xD9\x81]");
  // The mode key goes upwards through the allowed bits and wraps: digits, symbols, binary is
  // reached with two presses, capitals and small letters are back at capitals after two. With one
  // mode or a mask the tag is empty, although in the masked row the mode itself still changes.
  const Case cases[] = {
      {INPUT_CAPITALS | INPUT_SMALL, 0, "[ABC]", INPUT_CAPITALS},
      {INPUT_CAPITALS | INPUT_SMALL, 1, small, INPUT_SMALL},
      {INPUT_CAPITALS | INPUT_SMALL, 2, "[ABC]", INPUT_CAPITALS},
      {INPUT_DIGITS | INPUT_HEX, 1, "[HEX]", INPUT_HEX},
      {INPUT_DIGITS | INPUT_SYMBOLS, 0, "[123]", INPUT_DIGITS},
      {INPUT_DIGITS | INPUT_SYMBOLS, 1, "[.,*]", INPUT_SYMBOLS},
      {INPUT_DIGITS | INPUT_CUSTOM, 1, "[CST]", INPUT_CUSTOM},
      {INPUT_DIGITS | INPUT_SYMBOLS | INPUT_BINARY, 2, "[01]", INPUT_BINARY},
      {INPUT_DIGITS, 0, "", INPUT_DIGITS},
      {INPUT_DIGITS | INPUT_CAPITALS | ENTRY_MASKED, 1, "", INPUT_CAPITALS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes);
    // Clears the published frame as well, since a row that expects no tag would otherwise read the
    // one left by the row before.
    DispCls();
    DispFlip();
    cQELStdEntry entry(nullptr, c.modes, 8, 0, nullptr, nullptr, 0, nullptr, 0, 0, kX, kY, kW, kH, font_);
    entry.Draw();
    // The mode key reports ENTRY_NO_REDRAW, yet Tag() must see the new tag with no Draw in
    // between, so ProcessKey has to publish it itself.
    for (int i = 0; i < c.presses; ++i) EXPECT_EQ(entry.ProcessKey(KEY_INPUT_MODE), ENTRY_NO_REDRAW);
    EXPECT_EQ(entry.nMode, c.mode);
    EXPECT_EQ(Tag(), c.tag);
  }
  EXPECT_NE(small.find("\xEF\xBB\x9F"), std::string::npos) << "the tag is shaped: LAM in its initial form";
}

TEST_F(StdEntryTest, a_text_wider_than_the_box_goes_on_in_a_second_line) {
  for (int border : {0, 2}) {
    SCOPED_TRACE(border);
    DispCls();
    cQELStdEntry entry(nullptr, 1, 40, 0, nullptr, nullptr, 0, nullptr, border, 0, kX, kY, 120, kH, font_);
    entry.SetValue("123456789012345678901234567890");
    entry.DrawText(0);
    std::vector<FrameItem> lines;
    // The limit lies 10 pixels above kY because the first of two lines may start higher than a
    // single line would.
    for (const FrameItem& t : CurrentFrame().texts())
      if (t.at_y >= kY - 10) lines.push_back(t);
    ASSERT_EQ(lines.size(), 2u);
    // Joined, the lines must give back the whole text: no digit lost or doubled at the break.
    EXPECT_EQ(lines[0].text + lines[1].text, "123456789012345678901234567890");
    EXPECT_GT(lines[1].at_y, lines[0].at_y);
    // The first line must leave room inside the box: at most 110 pixels wide without a border, 108
    // with a border of 2.
    EXPECT_LE(lines[0].w, 120 - border - 10);
  }
}

TEST_F(StdEntryTest, texts_are_zero_when_freed) {
  auto entry = Make(ENTRY_MASKED | INPUT_DIGITS, 6);
  EXPECT_EQ(RunScript(*entry, {"7", "3", "9", "1", "6", "4", "enter"}), 0);
  char value[8];
  entry->GetValue(value);
  // Proves that the field held real digits before the check; a buffer that was empty all along
  // would pass as zeroed.
  ASSERT_STREQ(value, "739164");
  entry->DrawText(0);
  // Sizes follow from the maximum length of 6: 7 bytes are six characters and the terminator, 13
  // are twice six plus one. The addresses must be taken before reset(), while the object still
  // exists.
  g_watches[0] = {entry->szValue, 7, false, false};
  g_watches[1] = {entry->szDisplay, 13, false, false};
  g_watchCount = 2;
  // The destructor runs while the watch is on. The count goes back to 0 straight afterwards, so
  // later frees are no longer compared.
  entry.reset();
  g_watchCount = 0;
  EXPECT_TRUE(g_watches[0].freed);
  EXPECT_TRUE(g_watches[0].zero);
  EXPECT_TRUE(g_watches[1].freed);
  EXPECT_TRUE(g_watches[1].zero);
}

}  // namespace
