// Cutting UTF-8 texts to a byte limit without splitting a character: every
// place that shortens a Farsi text to fit a buffer, a line or a converter goes
// through these.
#pragma once

#include <stddef.h>

// The largest cut of text at or below n bytes that falls between two
// characters: n itself when text[n] starts a character (or ends the text),
// else n backed over the continuation bytes at the cut. text holds at least
// n + 1 bytes, or exactly n before its end.
size_t Utf8CutPoint(const char* text, size_t n);

// Shortens text in place to at most max bytes of whole characters.
void Utf8CutToFit(char* text, size_t max);

// Copies src into dst of dstSize bytes (at least 1): as many whole characters
// as fit in dstSize - 1 bytes, and a terminator. Returns the bytes copied.
size_t Utf8CopyWhole(char* dst, size_t dstSize, const char* src);
