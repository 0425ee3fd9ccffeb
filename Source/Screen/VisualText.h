// Visual-order text: runs the Unicode bidirectional algorithm (GNU FriBidi)
// over a text so that the platform, which draws characters left to right in the
// order given, shows Farsi and mixed texts right.
#pragma once

#include <stdint.h>

#define VISUAL_SLOT_COUNT 49
#define VISUAL_SLOT_SIZE 400
// Longest text converted, in bytes and in characters.
#define BIDI_MAX_BYTES 128
#define BIDI_MAX_CHARS 127

// Charset kinds of a request: 1 or 2 is CP1256, any other value UTF-8.
#define BIDI_CHARSET_CP1256 1
#define BIDI_CHARSET_UTF8 0
// Paragraph directions: 1 is left to right, any other value right to left.
#define BIDI_DIR_LTR 1
#define BIDI_DIR_RTL 0

typedef struct BidiText {
  const char* text;
  int32_t length;     // bytes
  int32_t charset;    // BIDI_CHARSET_*
  int32_t direction;  // BIDI_DIR_*
} BidiText;

// Visual-order UTF-8 of text (right-to-left paragraph) in one of
// VISUAL_SLOT_COUNT rotating slots, or NULL when text is NULL. The slot holds
// an empty text when the text cannot be converted (over BIDI_MAX_BYTES bytes or
// BIDI_MAX_CHARS characters). It stays valid until VISUAL_SLOT_COUNT later
// calls have been made by any thread.
char* ToVisualText(const char* text);

// Initialises the slot lock; called once at start-up before any thread runs.
void InitTextMutex(void);

// Clears a request: no text, length 0, UTF-8, right to left.
void BidiTextInit(BidiText* request);

// Visual order of the request's text into out (outSize bytes, zero-terminated,
// never overrun; a result that does not fit is cut at a character boundary).
// UTF-8 input is validated first: a cut final character is dropped and invalid
// bytes become U+FFFD. Returns the number of characters written, or -1.
int BidiToVisual(const BidiText* request, char* out, int outSize);

// Removes every U+FEFF from codepoints; returns the new count.
int StripBom32(uint32_t* codepoints, int count);
