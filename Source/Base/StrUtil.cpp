// Small text helpers: trimming, reversing, case, bounded copies, replacing,
// and the reader of a date/amount list.
#include "StrUtil.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

void RemoveLeading(char* text, char c) {
  // A '\0' must be refused here, because the loop below would match the terminator and run on past
  // the end of the text.
  if (text == NULL || c == '\0') return;
  size_t skip = 0;
  while (text[skip] == c) ++skip;
  // The ranges overlap, hence memmove; the extra byte carries the terminator along. With '0',
  // "00120" becomes "120" and "000" becomes "".
  if (skip > 0) memmove(text, text + skip, strlen(text + skip) + 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void StripLeadingChar(char* text, char c) { RemoveLeading(text, c); }

void SkipLeadingChar(char* text, char c) { RemoveLeading(text, c); }

void TrimRightChar(char* text, char c) {
  if (text == NULL || c == '\0') return;
  size_t len = strlen(text);
  while (len > 0 && text[len - 1] == c) text[--len] = '\0';
}

// Trimming the right end first leaves less to move, and a text made only of c is already empty
// when the left side is trimmed. Both helpers accept NULL.
void TrimChar(char* text, char c) {
  TrimRightChar(text, c);
  RemoveLeading(text, c);
}

void TrimBlanks(char* text) {
  if (text == NULL) return;
  size_t len = strlen(text);
  while (len > 0 && IsBlank(text[len - 1])) text[--len] = '\0';
  size_t skip = 0;
  while (IsBlank(text[skip])) ++skip;
  // len is already the length after the right trim, so len - skip + 1 covers the rest and its
  // terminator. An all-blank text has len 0 by now and is not moved.
  if (skip > 0) memmove(text, text + skip, len - skip + 1);
}

// Swaps the first n bytes in place without looking for a terminator, so the caller must own n
// bytes. An n of 1 or less changes nothing.
void StrReverseN(char* text, int n) {
  if (text == NULL) return;
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    char c = text[i];
    text[i] = text[j];
    text[j] = c;
  }
}

void StrReverse(char* text) {
  if (text != NULL) StrReverseN(text, (int)strlen(text));
}

// The reversal as the recursive form defines it: reversing text[i..] is
// reversing text[i+1..] and then rotating text[i..] left by one. Done
// innermost level first, without recursion, so long texts need no stack.
void StrRotateLeft(char* text) {
  if (text == NULL) return;
  size_t len = strlen(text);
  // The index is unsigned, so it is tested before it is decremented and the loop ends after i = 0.
  // "abc" goes to "acb" at i = 1 and to "cba" at i = 0. Each level moves the whole tail, so the
  // time grows with the square of the length.
  for (size_t i = len; i-- > 0;) {
    char first = text[i];
    memmove(text + i, text + i + 1, len - i - 1);
    text[len - 1] = first;
  }
}

// Returns -1, 0 or 1. Two NULLs also compare as -1, not as equal. The casts to unsigned char are
// needed because tolower is undefined for negative values other than EOF.
int StrICmp(const char* a, const char* b) {
  if (a == NULL || b == NULL) return -1;
  for (;; ++a, ++b) {
    int x = tolower((unsigned char)*a), y = tolower((unsigned char)*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

void StrUpper(char* text) {
  for (; text != NULL && *text != '\0'; ++text) *text = (char)toupper((unsigned char)*text);
}

void StrLower(char* text) {
  for (; text != NULL && *text != '\0'; ++text) *text = (char)tolower((unsigned char)*text);
}

int StrReplaceAll(char* text, const char* pattern, const char* replacement, size_t size) {
  if (text == NULL || pattern == NULL || replacement == NULL || *pattern == '\0') return 0;
  size_t plen = strlen(pattern), rlen = strlen(replacement);
  size_t len = strnlen(text, size);
  if (len >= size) return 0;  // not a terminated text of this buffer
  int count = 0;
  char* p = text;
  while ((p = strstr(p, pattern)) != NULL) {
    if (len - plen + rlen + 1 > size) break;
    size_t tail = len - (size_t)(p - text) - plen;
    memmove(p + rlen, p + plen, tail + 1);
    memcpy(p, replacement, rlen);  // NOLINT(bugprone-not-null-terminated-result): inside the text
    len = len - plen + rlen;
    p += rlen;
    ++count;
  }
  return count;
}

// Copies exactly n bytes and does not stop at a terminator, so src must have n readable bytes and
// must not overlap dst.
void CopyBounded(void* dst, const void* src, int n) {
  if (n <= 0) return;
  memset(dst, 0, (size_t)n);
  memcpy(dst, src, (size_t)n);
}

// Copies at most n - 1 characters and leaves the rest of dst zero, so the result is terminated for
// every positive n. A longer src is cut without notice.
void CopyStrBounded(char* dst, const char* src, int n) {
  if (n <= 0) return;
  memset(dst, 0, (size_t)n);
  memcpy(dst, src, strnlen(src, (size_t)n - 1));
}

int IsTripleZero(const char* text) { return text != NULL && strncmp(text, "000", 3) == 0; }

namespace {

// The next ';'-separated field of text[*pos..length), or false past the end.
// The end of the text counts as a final ';'.
bool NextField(const char* text, int length, int* pos, const char** start, int* len) {
  // A position equal to length still yields one empty last field; length + 1 is the mark for the
  // end. With "5;" the calls give "5", then "", then false. A NUL inside the text also ends the
  // list.
  if (*pos > length) return false;
  int i = *pos;
  while (i < length && text[i] != ';' && text[i] != '\0') ++i;
  *start = text + *pos;
  *len = i - *pos;
  *pos = (i < length && text[i] == ';') ? i + 1 : length + 1;
  return true;
}

// dst needs max + 1 bytes, which is why the callers pass the array size less one. A longer field
// is cut.
void CopyField(char* dst, size_t max, const char* src, int len) {
  size_t n = (size_t)len < max ? (size_t)len : max;
  memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

int ParseDateAmountList(const char* text, int length, DateAmountList* out) {
  if (out == NULL) return 0;
  memset(out, 0, sizeof *out);
  if (text == NULL || length <= 0) return 0;
  int pos = 0;
  const char* f;
  int flen;
  if (!NextField(text, length, &pos, &f, &flen)) return 0;
  char countText[12];
  CopyField(countText, sizeof countText - 1, f, flen);
  int count = atoi(countText);
  if (count < 0) count = 0;
  // Items holds 12 entries, so a larger announced count is limited before it is used as an index
  // bound.
  if (count > 12) count = 12;
  if (!NextField(text, length, &pos, &f, &flen)) return 0;  // the field after the count
  int read = 0;
  for (int i = 0; i < count; ++i) {
    DateAmountItem* item = &out->Items[i];
    if (!NextField(text, length, &pos, &f, &flen)) break;
    CopyField(item->szDate, sizeof item->szDate - 1, f, flen);
    if (!NextField(text, length, &pos, &f, &flen)) {
      // A date without an amount is dropped, so no half-filled item remains. "3;x;0101;500;0102"
      // yields one pair although 3 were announced.
      item->szDate[0] = '\0';
      break;
    }
    CopyField(item->szAmount, sizeof item->szAmount - 1, f, flen);
    printf("count:%d , date[%d]:%s , amount[%d]:%s", count, i, item->szDate, i, item->szAmount);
    ++read;
  }
  // Set only here, from the pairs really read; the early returns leave it at 0 from the memset.
  out->nCount = read;
  return read;
}

int IsDigitText(const char* text, size_t minLen, size_t maxLen) {
  size_t len = strnlen(text, maxLen + 1);
  if (len < minLen || len > maxLen) return 0;
  for (size_t i = 0; i < len; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}
