// Field extractors for separator-delimited texts, bounded by the output size.
#include "FieldExtract.h"

#include <string.h>

// Walks past n separators with strchr, then copies what lies before the next one or the end of the
// text. Adjacent separators delimit an empty field, so field 1 of "a||b" is "" and not NULL. The
// four public functions each fix one separator and leave the work to the shared helper.
static char* GetSeparatedField(const char* text, char sep, int n, char* out, int outSize) {
  if (text == NULL || out == NULL || n < 0 || outSize < 1) return NULL;
  const char* p = text;
  for (int i = 0; i < n; i++) {
    p = strchr(p, sep);
    if (p == NULL) return NULL;
    p++;
  }
  const char* end = strchr(p, sep);
  size_t len = end ? (size_t)(end - p) : strlen(p);
  // Keeps one byte for the terminator: "hello" with outSize 4 becomes "hel".
  if (len > (size_t)(outSize - 1)) len = (size_t)(outSize - 1);
  memcpy(out, p, len);
  out[len] = '\0';
  return out;
}

char* GetPipeField(const char* text, int n, char* out, int outSize) {
  return GetSeparatedField(text, '|', n, out, outSize);
}

char* GetDollarField(const char* text, int n, char* out, int outSize) {
  return GetSeparatedField(text, '$', n, out, outSize);
}

char* GetStarField(const char* text, int n, char* out, int outSize) {
  return GetSeparatedField(text, '*', n, out, outSize);
}

char* GetBackslashField(const char* text, int n, char* out, int outSize) {
  return GetSeparatedField(text, '\\', n, out, outSize);
}
