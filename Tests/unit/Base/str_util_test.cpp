// Small text helpers: trimming, reversing, case, bounded copies, replacing
// and the date/amount list.
#include <gtest/gtest.h>

#include <string>

#include "StrUtil.h"

TEST(StrUtil, trimming_and_leading_characters) {
  struct {
    void (*fn)(char*, char);
    const char* in;
    char c;
    const char* out;
  } cases[] = {
      {StripLeadingChar, "000120", '0', "120"},
      {SkipLeadingChar, "  ab ", ' ', "ab "},
      {TrimRightChar, "ab  ", ' ', "ab"},
      {TrimChar, "**a*b**", '*', "a*b"},
      {TrimChar, "****", '*', ""},
      {StripLeadingChar, "abc", '\0', "abc"},
  };
  for (auto& c : cases) {
    char buf[32];
    strcpy(buf, c.in);
    c.fn(buf, c.c);
    EXPECT_STREQ(c.out, buf) << c.in;
  }
  char b[32] = " \t\r\nword here\n\r\t ";
  TrimBlanks(b);
  EXPECT_STREQ("word here", b);
  char blanks[8] = " \t ";
  TrimBlanks(blanks);
  EXPECT_STREQ("", blanks);
}

TEST(StrUtil, reversals_agree) {
  const char* texts[] = {"", "a", "ab", "abc", "hello world"};
  for (const char* t : texts) {
    std::string want(t);
    std::reverse(want.begin(), want.end());
    char a[32], b[32];
    strcpy(a, t);
    strcpy(b, t);
    StrReverse(a);
    // Despite its name, StrRotateLeft has to give the full reversal: "abc" becomes "cba", not
    // "bca".
    StrRotateLeft(b);
    EXPECT_EQ(want, a);
    EXPECT_EQ(want, b);
  }
  char n[8] = "abcdef";
  StrReverseN(n, 3);
  EXPECT_STREQ("cbadef", n);
}

TEST(StrUtil, case_and_compare) {
  EXPECT_EQ(0, StrICmp("AbC", "aBc"));
  EXPECT_EQ(-1, StrICmp("abc", "abd"));
  EXPECT_EQ(1, StrICmp("abd", "ABC"));
  // A null on either side gives -1, so swapping the arguments does not flip the sign here.
  EXPECT_EQ(-1, StrICmp(nullptr, "a"));
  EXPECT_EQ(-1, StrICmp("a", nullptr));
  char t[8] = "aB1c";
  StrUpper(t);
  EXPECT_STREQ("AB1C", t);
  StrLower(t);
  EXPECT_STREQ("ab1c", t);
}

TEST(StrUtil, replace_copy_and_triple_zero) {
  char t[32] = "a.b.c";
  EXPECT_EQ(2, StrReplaceAll(t, ".", "..", sizeof t));
  EXPECT_STREQ("a..b..c", t);
  EXPECT_EQ(0, StrReplaceAll(t, "", "x", sizeof t));
  char self[32] = "aa";
  EXPECT_EQ(2, StrReplaceAll(self, "a", "aa", sizeof self));  // the replacement is not searched again
  EXPECT_STREQ("aaaa", self);

  char dst[6];
  // The filler leaves no zero byte in dst, so a missing terminator would show. The bound of 6
  // counts the terminator, which leaves room for five characters.
  memset(dst, '#', sizeof dst);
  CopyStrBounded(dst, "abcdefgh", 6);
  EXPECT_STREQ("abcde", dst);
  unsigned char raw[4];
  CopyBounded(raw, "\x01\x00\x02\x03", 4);
  EXPECT_EQ(0x03, raw[3]);

  EXPECT_EQ(1, IsTripleZero("0001"));
  EXPECT_EQ(0, IsTripleZero("00"));
  EXPECT_EQ(0, IsTripleZero("010"));
}

TEST(StrUtil, date_amount_list) {
  const char text[] = "2;H;1403/01/05;120000;1403/02/07;5000;junk";
  DateAmountList list;
  testing::internal::CaptureStdout();
  EXPECT_EQ(2, ParseDateAmountList(text, (int)strlen(text), &list));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(2, list.nCount);
  EXPECT_STREQ("1403/01/05", list.Items[0].szDate);
  EXPECT_STREQ("120000", list.Items[0].szAmount);
  EXPECT_STREQ("5000", list.Items[1].szAmount);
  EXPECT_EQ("count:2 , date[0]:1403/01/05 , amount[0]:120000count:2 , date[1]:1403/02/07 , amount[1]:5000", printed);

  // The length ends the text even without a terminator; missing pairs are not made up.
  const char cut[] = "3;H;1403/01/05;120000;1403/02/07;5000";
  testing::internal::CaptureStdout();
  // Twenty characters end inside the first amount: "3;H;" takes 4, the date and its semicolon 11,
  // which leaves "12000". The announced count of 3 does not raise the result above the one pair
  // found.
  EXPECT_EQ(1, ParseDateAmountList(cut, 20, &list));
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ("12000", list.Items[0].szAmount);
  EXPECT_EQ(0, ParseDateAmountList("", 0, &list));
  EXPECT_EQ(0, ParseDateAmountList("x", 1, &list));
}
