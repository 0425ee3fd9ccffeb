// Small helpers of the transaction dispatcher and of texts: the journal ceiling's
// every-twentieth test, the dispatcher's pre-check, a '*'-separated list reader,
// a split at a character and a hexadecimal dump to the console.
#pragma once

#include <stddef.h>

// 1 when n is divisible by 20 (0 included), else 0.
int IsMultipleOf20(int n);
// The dispatcher's pre-check before a transaction: always 0 (go on).
int TranPreCheckStub(void);
// For a text "count*v1*v2*...": atoi of field n (from 0, field 0 being the count)
// when 0 <= n <= count + 1 and the field exists, else 0.
int GetStarListInt(const char* text, int n);
// Copies text up to the first c into out (cut to outSize - 1 bytes, terminated)
// and returns the position after that c; without a c copies the whole text (cut
// the same way) and returns NULL. A NULL text (or an outSize below 1) returns
// NULL and leaves out alone.
const char* SplitAtChar(const char* text, char c, char* out, size_t outSize);
// Prints length bytes of data on standard output as a framed table of offsets,
// hexadecimal bytes and their characters, 16 a row, then flushes it. For
// diagnostics of non-secret data only: never card data, PINs or keys.
void HexDumpToConsole(const void* data, int length);
