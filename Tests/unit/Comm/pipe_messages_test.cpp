// The '|'-separated messages of a cash register: fields into their slots, cut
// to the slot and terminated, lists of at most 10 items, and SplitField.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PipeMessages.h"

namespace {

// The text in a buffer with exactly one byte of room after it (as the parsers
// require), so ASan sees any write or read past it.
struct Text {
  explicit Text(const std::string& s) : buf(s.begin(), s.end()) { buf.push_back(0x7E); }
  char* data() { return buf.data(); }
  int length() const { return int(buf.size()) - 1; }
  std::vector<char> buf;
};

TEST(PipeMessages, split_field_counts_copies_within_the_slot_and_leaves_dst_without_delimiter) {
  char dst[5];
  std::memcpy(dst, "keep", 5);
  EXPECT_EQ(SplitField(nullptr, dst, sizeof dst, '|', 0), -1);
  EXPECT_EQ(SplitField("abc", dst, sizeof dst, '|', 0), 0);
  EXPECT_STREQ(dst, "keep");
  EXPECT_EQ(SplitField("ab|c", dst, sizeof dst, '|', 1), 2);
  EXPECT_STREQ(dst, "keep");
  EXPECT_EQ(SplitField("ab|c", dst, sizeof dst, '|', 0), 2);
  EXPECT_STREQ(dst, "ab");
  EXPECT_EQ(SplitField("abcdefgh|", dst, sizeof dst, '|', 0), 8);
  EXPECT_STREQ(dst, "abcd") << "cut to size - 1";
  EXPECT_EQ(SplitField("|x", dst, sizeof dst, '|', 0), 0);
  EXPECT_STREQ(dst, "");
}

TEST(PipeMessages, command_and_typed_messages) {
  struct Case {
    const char* text;
    int type, value, lit;
  } commands[] = {
      {"C|1500|x|y|3", 1, 1500, 3}, {"c|20", 1, 20, 0}, {"B|700|||9", 2, 700, 0},
      {"Z|1|2|3|4", 0, 0, 0},       {"", 0, 0, 0},      {"C|99999999999999999999|||1", 1, 999999999, 1},
  };
  for (const Case& c : commands) {
    Text t(c.text);
    PcPosCommandMsg m;
    std::memset(&m, 0x55, sizeof m);
    ParseCommandMsg(t.data(), t.length(), &m);
    EXPECT_EQ(m.type, c.type) << c.text;
    EXPECT_EQ(m.value, c.value) << c.text;
    EXPECT_EQ(m.lit, c.lit) << c.text;
  }
  Text typed("AMOUNT5|1200");
  PcPosTypedMsg tm;
  ParseTypedMsg(typed.data(), typed.length(), &tm);
  EXPECT_EQ(tm.type, 5);
  EXPECT_EQ(tm.value, 1200);
  Text shortType("AB|7");
  ParseTypedMsg(shortType.data(), shortType.length(), &tm);
  EXPECT_EQ(tm.type, 0);
  EXPECT_EQ(tm.value, 7);
}

TEST(PipeMessages, lists_read_at_most_ten_items_into_bounded_slots) {
  std::string twelve = "12|";
  for (int i = 0; i < 12; ++i) twelve += std::to_string(i) + "*b*c" + std::to_string(i) + "|";
  Text t(twelve);
  PcPosTripleList l;
  ParseTripleList(t.data(), t.length(), &l);
  EXPECT_EQ(l.count, 10);
  EXPECT_STREQ(l.items[9].a, "9");
  EXPECT_STREQ(l.items[9].c, "c9");

  // Long fields are cut to their slots; fewer items than counted stop the list.
  Text cut("3|ABCDEF*1234*0123456789ABCDEFGH|x*y*z|");
  ParseTripleList(cut.data(), cut.length(), &l);
  EXPECT_EQ(l.count, 2);
  EXPECT_STREQ(l.items[0].a, "AB");
  EXPECT_STREQ(l.items[0].b, "12");
  EXPECT_STREQ(l.items[0].c, "0123456789ABC");
  EXPECT_STREQ(l.items[1].c, "z");

  Text pairs("2|" + std::string(40, 'n') + "*12345|p*q|");
  PcPosPairList pl;
  ParsePairList(pairs.data(), pairs.length(), &pl);
  EXPECT_EQ(pl.count, 2);
  EXPECT_EQ(std::string(pl.items[0].a), std::string(31, 'n'));
  EXPECT_STREQ(pl.items[0].b, "123");
  EXPECT_STREQ(pl.items[1].a, "p");

  Text records("1|f1;f2;f3;f4;f5;f6;f7|");
  PcPosRecordList rl;
  ParseRecordList(records.data(), records.length(), &rl);
  ASSERT_EQ(rl.count, 1);
  const PcPosRecordItem& r = rl.items[0];
  EXPECT_STREQ(r.f1, "f1");
  EXPECT_STREQ(r.f2, "f2");
  EXPECT_STREQ(r.f5, "f5");
  EXPECT_STREQ(r.f7, "f7");
  // The slots lie at their offsets in the item.
  EXPECT_EQ(offsetof(PcPosRecordItem, f1), 13u);
  EXPECT_EQ(offsetof(PcPosRecordItem, f4), 59u);
  EXPECT_EQ(sizeof(PcPosRecordItem), 76u);
  EXPECT_EQ(sizeof(PcPosPairItem), 36u);
  EXPECT_EQ(sizeof(PcPosTripleItem), 20u);

  for (const char* bad : {"", "x", "-3|a*b*c|", "5", "2|a*b*c"}) {
    Text b(bad);
    ParseTripleList(b.data(), b.length(), &l);
    EXPECT_LE(l.count, 1) << bad;
  }
}

}  // namespace
