// Messages of the cash register made of '|'-separated fields: a command, a
// typed value, and three lists of up to 10 items, each item's fields kept as
// text in fixed slots (cut to fit, always terminated).
#pragma once

#include <stdint.h>

enum { PIPE_LIST_MAX = 10 };

struct PcPosCommandMsg {
  int32_t type;  // 1 'C', 2 'B', 0 other
  int32_t lit;
  int32_t value;
};

struct PcPosTypedMsg {
  int32_t type;
  int32_t value;
};

struct PcPosTripleItem {
  char a[3];
  char b[3];
  char c[14];
};
struct PcPosTripleList {
  int32_t count;  // items read (0 to PIPE_LIST_MAX)
  PcPosTripleItem items[PIPE_LIST_MAX];
};

struct PcPosPairItem {
  char a[32];
  char b[4];
};
struct PcPosPairList {
  int32_t count;
  PcPosPairItem items[PIPE_LIST_MAX];
};

struct PcPosRecordItem {
  char f2[13];
  char f1[7];
  char f3[7];
  char f5[17];
  char f6[15];
  char f4[13];
  char f7[4];
};
struct PcPosRecordList {
  int32_t count;
  PcPosRecordItem items[PIPE_LIST_MAX];
};

// The text before the first delimiter of src: its length n, and unless
// countOnly is set its first dstSize - 1 characters (at most n) and a
// terminator in dst. 0 and dst untouched when the delimiter does not occur;
// -1 when src is absent.
int SplitField(const char* src, char* dst, int dstSize, char delimiter, int countOnly);

// Each parser writes '|' at text[length] (the caller leaves room for that one
// byte), clears the record and fills it; a missing field leaves its slot empty.
// Command: fields 0-4; 'C'/'c' type 1 with value field 1 and lit field 4,
// 'B'/'b' type 2 with value field 1.
void ParseCommandMsg(char* text, int length, PcPosCommandMsg* out);
// Typed: type is the digit at the seventh character of field 0, value field 1.
void ParseTypedMsg(char* text, int length, PcPosTypedMsg* out);
// Lists: the count, '|', then items ended by '|'; at most PIPE_LIST_MAX items
// are read and count is the number read. Items: a*b*c; a*b; f1;f2;...;f7.
void ParseTripleList(char* text, int length, PcPosTripleList* out);
void ParsePairList(char* text, int length, PcPosPairList* out);
void ParseRecordList(char* text, int length, PcPosRecordList* out);
