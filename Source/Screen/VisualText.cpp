// Visual-order text over GNU FriBidi (see VisualText.h): rotating result slots
// under one lock, and the bidi conversion with its input checks.
#include "VisualText.h"

#include <fribidi.h>
#include <pthread.h>
#include <string.h>

#include "Utf8Cut.h"

char g_VisualSlots[VISUAL_SLOT_COUNT][VISUAL_SLOT_SIZE];
int32_t g_nVisualSlot = 0;
// Statically initialised as well, so a conversion made before start-up has
// called InitTextMutex still takes a sound lock.
pthread_mutex_t g_VisualTextMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

pthread_once_t g_MutexOnce = PTHREAD_ONCE_INIT;

void InitMutexOnce() { pthread_mutex_init(&g_VisualTextMutex, NULL); }

const unsigned char kReplacementUtf8[3] = {0xEF, 0xBF, 0xBD};

// Allowed range of the second byte of a sequence led by lead (Unicode
// well-formed UTF-8); the further bytes are 80..BF. Returns the sequence
// length, or 0 for a byte that cannot lead one.
int SequenceShape(unsigned char lead, unsigned char* lo, unsigned char* hi) {
  *lo = 0x80;
  *hi = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead == 0xE0) *lo = 0xA0;
  if (lead == 0xED) *hi = 0x9F;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead == 0xF0) *lo = 0x90;
  if (lead == 0xF4) *hi = 0x8F;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Well-formed UTF-8 of the length bytes of text into out (room for 3 bytes per
// input byte): an incomplete character at the very end is dropped, and each
// maximal ill-formed part elsewhere becomes U+FFFD. Returns the output length;
// *chars receives the number of characters.
int SanitizeUtf8(const unsigned char* text, int length, unsigned char* out, int* chars) {
  int used = 0;
  int count = 0;
  int i = 0;
  while (i < length) {
    unsigned char lo;
    unsigned char hi;
    int len = SequenceShape(text[i], &lo, &hi);
    int good = 1;
    while (good < len && i + good < length) {
      unsigned char b = text[i + good];
      if (b < (good == 1 ? lo : 0x80) || b > (good == 1 ? hi : 0xBF)) break;
      good++;
    }
    if (len > 0 && good == len) {
      memcpy(out + used, text + i, (size_t)len);
      used += len;
      i += len;
    } else if (len > 0 && i + good == length) {
      break;  // a character cut by the end of the text
    } else {
      memcpy(out + used, kReplacementUtf8, sizeof(kReplacementUtf8));
      used += (int)sizeof(kReplacementUtf8);
      i += good;  // a lone byte that cannot lead counts as good == 1
    }
    count++;
  }
  *chars = count;
  return used;
}

}  // namespace

void InitTextMutex(void) { pthread_once(&g_MutexOnce, InitMutexOnce); }

void BidiTextInit(BidiText* request) {
  request->text = NULL;
  request->length = 0;
  request->charset = BIDI_CHARSET_UTF8;
  request->direction = BIDI_DIR_RTL;
}

int StripBom32(uint32_t* codepoints, int count) {
  int kept = 0;
  for (int i = 0; i < count; i++)
    if (codepoints[i] != 0xFEFF) codepoints[kept++] = codepoints[i];
  return kept;
}

int BidiToVisual(const BidiText* request, char* out, int outSize) {
  if (request == NULL || request->text == NULL || out == NULL) return -1;
  if (request->length <= 0 || request->length >= outSize || request->length > BIDI_MAX_BYTES) return -1;
  int utf8 = request->charset != 1 && request->charset != 2;
  FriBidiCharSet charset = utf8 ? FRIBIDI_CHAR_SET_UTF8 : FRIBIDI_CHAR_SET_CP1256;

  // FriBidi's UTF-8 reader trusts the lead byte and would read past a cut
  // final character: hand it only well-formed text.
  unsigned char clean[3 * BIDI_MAX_BYTES];
  const char* input = request->text;
  int inputLength = request->length;
  if (utf8) {
    int chars = 0;
    inputLength = SanitizeUtf8((const unsigned char*)request->text, request->length, clean, &chars);
    if (chars > BIDI_MAX_CHARS) return -1;
    input = (const char*)clean;
  }

  FriBidiChar logical[BIDI_MAX_BYTES + 1];
  FriBidiChar visual[BIDI_MAX_BYTES + 1];
  memset(logical, 0, sizeof(logical));
  memset(visual, 0, sizeof(visual));
  FriBidiStrIndex n = inputLength > 0 ? fribidi_charset_to_unicode(charset, input, inputLength, logical) : 0;
  if (n > BIDI_MAX_CHARS) return -1;

  FriBidiParType direction = request->direction == BIDI_DIR_LTR ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_RTL;
  memset(out, 0, (size_t)outSize);
  if (n == 0) return 0;  // only a cut character: nothing to show
  if (fribidi_log2vis(logical, n, &direction, visual, NULL, NULL, NULL) == 0) return -1;
  n = StripBom32(visual, n);

  // The visual text may take more bytes than the input (shaped letters take 3,
  // U+FFFD replaces single bytes): convert into room for any code point, then
  // copy what fits in out, whole characters only.
  char converted[4 * (BIDI_MAX_BYTES + 1) + 1];
  int bytes = n > 0 ? fribidi_unicode_to_charset(charset, visual, n, converted) : 0;
  if (bytes < 0) bytes = 0;
  int chars = n;
  if (bytes > outSize - 1) {
    bytes = outSize - 1;
    if (utf8) bytes = (int)Utf8CutPoint(converted, (size_t)bytes);
    chars = 0;
    for (int i = 0; i < bytes; i++)
      if (!utf8 || ((unsigned char)converted[i] & 0xC0) != 0x80) chars++;
  }
  memcpy(out, converted, (size_t)bytes);
  out[bytes] = 0;
  return chars;
}

char* ToVisualText(const char* text) {
  if (text == NULL) return NULL;
  pthread_mutex_lock(&g_VisualTextMutex);
  if (g_nVisualSlot >= VISUAL_SLOT_COUNT) g_nVisualSlot = 0;
  int32_t slot = g_nVisualSlot++;
  pthread_mutex_unlock(&g_VisualTextMutex);

  char local[VISUAL_SLOT_SIZE];
  memset(local, 0, sizeof(local));
  memset(g_VisualSlots[slot], 0, VISUAL_SLOT_SIZE);
  BidiText request;
  BidiTextInit(&request);
  request.text = text;
  request.length = (int32_t)strnlen(text, BIDI_MAX_BYTES + 1);
  BidiToVisual(&request, local, VISUAL_SLOT_SIZE);
  memcpy(g_VisualSlots[slot], local, VISUAL_SLOT_SIZE);
  return g_VisualSlots[slot];
}
