// '|'-separated cash-register messages into fixed records.
#include "PipeMessages.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A field as a number: optional sign and up to 9 digits (further digits are
// ignored), 0 when it holds none.
int32_t FieldNumber(const char* text) {
  char digits[11];
  int n = 0;
  int i = 0;
  if (text[i] == '-' || text[i] == '+') digits[n++] = text[i++];
  int first = n;
  while (n - first < 9 && text[i] >= '0' && text[i] <= '9') digits[n++] = text[i++];
  digits[n] = 0;
  return (int32_t)strtol(digits, NULL, 10);
}

// Cuts src at its next delimiter into dst (dstSize) and moves src past it;
// 0 when the delimiter does not occur before end (dst then empty). The text
// from src to end holds a '|' at end - 1 or a terminator before it, so the
// search never leaves it.
int NextField(const char** src, const char* end, char* dst, int dstSize, char delimiter) {
  dst[0] = 0;
  if (*src >= end) return 0;
  int n = SplitField(*src, dst, dstSize, delimiter, 0);
  if (n == 0 && (*src)[0] != delimiter) return 0;
  *src += n + 1;
  return 1;
}

// The item text before the next '|' into item (bounded), src moved past it;
// 0 at the end of the text or at an empty item, which ends a list (a sender's
// own closing '|' leaves one before the parser's).
int NextItem(const char** src, const char* end, char* item, int size) {
  return NextField(src, end, item, size, '|') && item[0] != 0;
}

// Splits an item's text by delimiter into the given slots, in order.
void SplitItem(const char* item, char delimiter, char* const* slots, const int* sizes, int count) {
  const char* p = item;
  for (int i = 0; i < count; ++i) {
    if (i == count - 1) {
      // The last field runs to the end of the item.
      int size = sizes[i];
      size_t n = strlen(p);
      if (n > (size_t)(size - 1)) n = (size_t)(size - 1);
      memcpy(slots[i], p, n);
      slots[i][n] = 0;
      return;
    }
    if (!NextField(&p, p + strlen(p) + 1, slots[i], sizes[i], delimiter)) return;
  }
}

// Reads the count of a list and leaves src at its first item; -1 when there
// is no count field.
int ListCount(const char** src, const char* end) {
  char field[16];
  if (!NextField(src, end, field, sizeof field, '|')) return -1;
  int n = FieldNumber(field);
  if (n < 0) n = 0;
  return n > PIPE_LIST_MAX ? PIPE_LIST_MAX : n;
}

// Items of a list are at most this long (longer items are cut).
const int kItemText = 256;

}  // namespace

int SplitField(const char* src, char* dst, int dstSize, char delimiter, int countOnly) {
  if (src == NULL) return -1;
  const char* end = strchr(src, delimiter);
  if (end == NULL || delimiter == 0) return 0;
  int n = (int)(end - src);
  if (!countOnly && dst != NULL && dstSize > 0) {
    int copy = n < dstSize - 1 ? n : dstSize - 1;
    memcpy(dst, src, (size_t)copy);
    dst[copy] = 0;
  }
  return n;
}

void ParseCommandMsg(char* text, int length, PcPosCommandMsg* out) {
  memset(out, 0, sizeof *out);
  if (text == NULL || length < 0) return;
  text[length] = '|';
  char fields[5][16];
  memset(fields, 0, sizeof fields);
  const char* p = text;
  const char* end = text + length + 1;
  for (int i = 0; i < 5; ++i)
    if (!NextField(&p, end, fields[i], sizeof fields[i], '|')) break;
  printf("len:%d \n", length);
  printf("data:%s \n", fields[0]);
  char kind = fields[0][0];
  if (kind == 'C' || kind == 'c') {
    out->type = 1;
    out->value = FieldNumber(fields[1]);
    out->lit = FieldNumber(fields[4]);
  } else if (kind == 'B' || kind == 'b') {
    out->type = 2;
    out->value = FieldNumber(fields[1]);
  }
  printf("type1: %d , lit:%d\n", out->type, out->lit);
}

void ParseTypedMsg(char* text, int length, PcPosTypedMsg* out) {
  memset(out, 0, sizeof *out);
  if (text == NULL || length < 0) return;
  text[length] = '|';
  char fields[2][16];
  memset(fields, 0, sizeof fields);
  const char* p = text;
  const char* end = text + length + 1;
  if (NextField(&p, end, fields[0], sizeof fields[0], '|')) NextField(&p, end, fields[1], sizeof fields[1], '|');
  printf("len:%d \n", length);
  char digit = fields[0][6];
  out->type = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  out->value = FieldNumber(fields[1]);
  printf("type2: %d , lit:%d\n", out->type, out->value);
}

namespace {

// A list message: the count, then up to that many items (at most PIPE_LIST_MAX),
// each handed to fill with its record slot; count is the number of items read.
template <typename List, typename Fill>
void ParseList(char* text, int length, List* out, Fill fill) {
  memset(out, 0, sizeof *out);
  if (text == NULL || length < 0) return;
  text[length] = '|';
  const char* p = text;
  const char* end = text + length + 1;
  int count = ListCount(&p, end);
  char item[kItemText];
  for (int i = 0; i < count && NextItem(&p, end, item, sizeof item); ++i) {
    fill(item, out->items[i]);
    out->count = i + 1;
  }
}

}  // namespace

void ParseTripleList(char* text, int length, PcPosTripleList* out) {
  ParseList(text, length, out, [](const char* item, PcPosTripleItem& it) {
    char* const slots[3] = {it.a, it.b, it.c};
    const int sizes[3] = {sizeof it.a, sizeof it.b, sizeof it.c};
    SplitItem(item, '*', slots, sizes, 3);
  });
}

void ParsePairList(char* text, int length, PcPosPairList* out) {
  ParseList(text, length, out, [](const char* item, PcPosPairItem& it) {
    char* const slots[2] = {it.a, it.b};
    const int sizes[2] = {sizeof it.a, sizeof it.b};
    SplitItem(item, '*', slots, sizes, 2);
  });
}

void ParseRecordList(char* text, int length, PcPosRecordList* out) {
  ParseList(text, length, out, [](const char* item, PcPosRecordItem& it) {
    // The text order f1 to f7 into their slots.
    char* const slots[7] = {it.f1, it.f2, it.f3, it.f4, it.f5, it.f6, it.f7};
    const int sizes[7] = {sizeof it.f1, sizeof it.f2, sizeof it.f3, sizeof it.f4,
                          sizeof it.f5, sizeof it.f6, sizeof it.f7};
    SplitItem(item, ';', slots, sizes, 7);
  });
}
