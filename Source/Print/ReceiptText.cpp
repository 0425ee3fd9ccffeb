// Receipt texts: bounded, well-formed copies of stored texts and the visual
// order of Farsi lines (see ReceiptText.h).
#include "ReceiptText.h"

#include <string.h>

#include "PrintCanvas.h"
#include "Utf8Cut.h"
#include "VisualText.h"
#include "config.h"

// Length of the well-formed UTF-8 sequence at text[0..length), or 0 when the
// bytes there do not form one (Unicode's well-formed table: no overlong forms,
// no surrogates, nothing above U+10FFFF).
static size_t SequenceAt(const unsigned char* text, size_t length) {
  unsigned char c = text[0];
  if (c < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (len > length) return 0;
  if (text[1] < lo || text[1] > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if ((text[i] & 0xC0) != 0x80) return 0;
  return len;
}

size_t CopyUtf8Text(char* out, size_t outSize, const char* text, size_t length) {
  if (outSize == 0) return 0;
  const unsigned char* in = (const unsigned char*)text;
  size_t end = text != NULL ? strnlen(text, length) : 0;
  size_t used = 0;
  for (size_t i = 0; i < end;) {
    size_t len = SequenceAt(in + i, end - i);
    size_t take = len > 0 ? len : 1;
    if (used + take > outSize - 1) break;
    if (len > 0)
      memcpy(out + used, in + i, len);
    else
      out[used] = '?';
    used += take;
    i += take;
  }
  out[used] = 0;
  return used;
}

void MakeUtf8InPlace(char* text, size_t size) {
  char copy[512];
  if (size > sizeof copy) size = sizeof copy;
  CopyUtf8Text(copy, size, text, size);
  memcpy(text, copy, strlen(copy) + 1);
}

void CopyFieldText(char* out, size_t outSize, const char* field, size_t fieldSize) {
  CopyUtf8Text(out, outSize, field, fieldSize);
}

void ReadCfgText(const char* key, int bytes, char* out, size_t outSize) {
  char raw[512];
  memset(raw, 0, sizeof raw);
  if (bytes > (int)sizeof raw) bytes = (int)sizeof raw;
  if (bytes < 1) bytes = 1;
  GetCfgData(key, raw, bytes);
  CopyUtf8Text(out, outSize, raw, sizeof raw);
}

void VisualCopy(const char* text, char* out, size_t outSize) {
  out[0] = 0;
  size_t length = strlen(text);
  if (length == 0) return;
  // The bidi conversion takes a bounded text: a longer one is converted in
  // pieces cut at whole characters, and in a right-to-left line each later
  // piece goes to the left of the earlier ones.
  size_t starts[8];
  size_t ends[8];
  int pieces = 0;
  for (size_t at = 0; at < length && pieces < 8;) {
    size_t end = length - at > BIDI_MAX_BYTES ? at + BIDI_MAX_BYTES : length;
    if (end < length) end = at + Utf8CutPoint(text + at, end - at);
    if (end == at) break;
    starts[pieces] = at;
    ends[pieces] = end;
    pieces++;
    at = end;
  }
  size_t used = 0;
  for (int p = pieces - 1; p >= 0; --p) {
    char piece[VISUAL_SLOT_SIZE];
    BidiText request;
    BidiTextInit(&request);
    request.text = text + starts[p];
    request.length = (int32_t)(ends[p] - starts[p]);
    if (BidiToVisual(&request, piece, sizeof piece) < 0) continue;
    size_t n = strlen(piece);
    if (used + n > outSize - 1) {
      n = Utf8CutPoint(piece, outSize - 1 - used);
    }
    memcpy(out + used, piece, n);
    used += n;
    out[used] = 0;
  }
}

void PrintFarsi(const char* text, int align) {
  char visual[4 * VISUAL_SLOT_SIZE];
  VisualCopy(text, visual, sizeof visual);
  PrintText(visual, align);
}

void PrintValueLabel(const char* value, const char* label) {
  PrintText(value, PRINT_ALIGN_LEFT);
  PrintFarsi(label, PRINT_ALIGN_RIGHT);
  PrintFeedLine();
}

void PrintFarsiValueLabel(const char* value, const char* label) {
  PrintFarsi(value, PRINT_ALIGN_LEFT);
  PrintFarsi(label, PRINT_ALIGN_RIGHT);
  PrintFeedLine();
}

void PrintCentredLine(const char* text) {
  PrintFarsi(text, PRINT_ALIGN_CENTER);
  PrintFeedLine();
}
