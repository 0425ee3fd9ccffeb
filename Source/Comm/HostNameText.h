// The shop texts of a parameter download reply: hexadecimal text of Iran System
// bytes, 0xFF standing for a space.
#pragma once

#include "FarsiShape.h"

// Hexadecimal text (n characters) → bytes ((n + 1) / 2 of them, at most size - 1),
// 0xFF → space, terminated; the byte count, 0 when the text is not hexadecimal.
int HexNameBytes(const char* hex, int n, char* out, int size);

// Hexadecimal text (n characters) → bytes, 0xFF → space, byte order reversed,
// converted from Iran System to UTF-8 into out (IRAN_SYSTEM_OUTPUT_MAX + 1 bytes,
// unmapped bytes U+FFFD). Returns strlen(out).
int HostNameToUtf8(const char* hex, int n, char* out);
