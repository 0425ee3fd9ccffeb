// Steps the organisation sale screens share: a list that can open at the line
// chosen last time, one digits-only entry, and an amount text into field 4.
#pragma once

// ListSelectMenu of items under title; with last, the list opens at *last and a
// chosen line is kept there for the next time. The line chosen (1-based), or -1
// when the list was left.
int OrgListChoice(const char* title, const char* const* items, int count, int* last);

// One digits-only entry of minLen to maxLen digits under title and line, starting
// empty; text must hold maxLen + 1 bytes. The entry's result (ENTRY_OK accepted).
int OrgEntry(const char* title, const char* line, int minLen, int maxLen, char* text);

// An amount text of 1 to 12 digits into field 4, right-aligned with '0' in 12
// characters: 1. 0, field 4 untouched, for a null, empty, longer or non-digit text.
int StoreOrgAmount(const char* text);
