// List menus: a title and a scrolling list of up to four visible rows, one of
// them highlighted; a row is chosen by digit key (the visible rows 1-4), by touch,
// or by moving the highlight with up and down and pressing Enter. The status-bar
// arrows (icons 8 and 9) tell whether items lie above or below.
#pragma once

#include <stdint.h>

// items: count UTF-8 texts; start: the item highlighted first (clamped to 1 ..
// count); fonts 1 koodakbd, 2 courbd, other: the current font. Returns the item
// chosen (1 to count), or -1 on Esc, 20 s without input, or an empty list.
int ListSelectMenu(const char* title, const char* unused, const char* const* items, int count, int start, int titleFont,
                   int itemFont);
// The same with smaller fonts (title 25 px, items 20 px).
int ListSelectMenuAlt(const char* title, const char* unused, const char* const* items, int count, int start,
                      int titleFont, int itemFont);
// The same with the item font chosen per row: koodakbd 26 px for a row whose
// visual text is shorter than 21 bytes, else 18 px.
int ListSelectMenuFont(const char* title, const char* unused, const char* const* items, int count, int start,
                       int titleFont, int itemFont);
