// Small text helpers: trimming, reversing, case, bounded copies, replacing,
// and the date/amount list reader.
#pragma once

#include <stddef.h>

void StripLeadingChar(char* text, char c);
void SkipLeadingChar(char* text, char c);
void TrimRightChar(char* text, char c);
void TrimChar(char* text, char c);
void TrimBlanks(char* text);
void StrReverse(char* text);
void StrReverseN(char* text, int n);
void StrRotateLeft(char* text);
int StrICmp(const char* a, const char* b);  // -1 when either is NULL
void StrUpper(char* text);
void StrLower(char* text);
// Replaces every occurrence of pattern in text (a buffer of size bytes) by
// replacement while the result fits; returns the number of replacements.
int StrReplaceAll(char* text, const char* pattern, const char* replacement, size_t size);
void CopyBounded(void* dst, const void* src, int n);
void CopyStrBounded(char* dst, const char* src, int n);
int IsTripleZero(const char* text);
// 1 when text is minLen to maxLen decimal digits (and nothing else), else 0.
int IsDigitText(const char* text, size_t minLen, size_t maxLen);

typedef struct DateAmountItem {
  char szAmount[13];
  char szDate[11];
} DateAmountItem;

typedef struct DateAmountList {
  int nCount;
  DateAmountItem Items[12];
} DateAmountList;

// "count;field;date;amount;date;amount..." (length characters of text) into out;
// returns the count of pairs read.
int ParseDateAmountList(const char* text, int length, DateAmountList* out);
