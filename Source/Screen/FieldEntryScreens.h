// Further entry screens on the edit field: a masked entry, an entry in the
// caller's input modes, and a date typed as "XX-XX-XX". Each has the header and
// title and the lines of UiGetInput; the buffer is the start text and the result
// (maxLen + 1 bytes).
#pragma once

#include <stdint.h>

#include "StdEntry.h"

// Digits shown as '*': starts empty whatever the buffer holds and, on any result
// but ENTRY_OK, leaves the buffer wiped. 20 s.
EntryResult UiGetMaskedInput(const char* title, const char* line1, const char* line2, int32_t minLen, int32_t maxLen,
                             char* buffer);
// The caller's input modes (StdEntry.h), 30 s; the title black on colour 12.
EntryResult UiGetInputMode(const char* title, const char* line1, const char* line2, const char* unused, int32_t minLen,
                           int32_t maxLen, int32_t modes, char* buffer);
// Digits grouped in pairs with '-', 20 s.
EntryResult UiGetDateDashed(const char* title, const char* line1, int32_t minLen, int32_t maxLen, char* buffer);
