// The older text-display module's paged menu, line editor and amount editor.
#pragma once

#include <stdint.h>

// One menu item: enabled flag and text; an item with an empty text ends the list.
#define MENU_ITEM_TEXT_SIZE 27
#define MENU_ITEMS_MAX 99
typedef struct MenuItem {
  uint8_t bEnabled;
  char szText[MENU_ITEM_TEXT_SIZE];
} MenuItem;

// SelectMenuItem flags.
#define MENU_OWN_NUMBERS 0x01  // texts are "N.text": digits choose by N
#define MENU_NUMBERED 0x02     // the menu numbers the enabled items
#define MENU_RIGHT 0x10        // texts right-aligned
#define MENU_SMALL_FONT 0x40   // 21 columns, a line a row
#define MENU_LARGE_FONT 0x80   // 16 columns, a line two rows

// Results of SelectMenuItem besides the chosen item's index.
#define MENU_NO_ITEMS (-1)
#define MENU_BAD_NUMBERS (-2)
#define MENU_NONE_ENABLED (-3)
#define MENU_CANCELLED (-4)

// A paged menu of items (at most 99 count), titled when title is given, keys
// waited for with WaitKeyTimeout(seconds): up and down move the highlight (and
// the page; status-bar icons 8 and 9 show a page above or below), digits choose
// by number (shown after "PLS INPUT:"), Enter takes the number typed or the
// highlighted item, Esc cancels. The chosen item's index (from 0); MENU_* on a
// NULL list, own numbers missing, no item enabled, Esc or a time-out.
int SelectMenuItem(const char* title, const MenuItem* items, int flags, int seconds);

// GetInputString flags.
#define INPUT_PASSWORD 0x04   // each character shown as '*'
#define INPUT_KEEP 0x08       // text is the start value
#define INPUT_KEEP_ALSO 0x10  // the same
#define INPUT_KEEP_HEX 0x20   // the start value only when all hexadecimal digits

// Key of the line editor that clears the whole text.
#define KEY_CLEAR_ALL 0xF00E

// A line editor on text (maxLen + 1 bytes): up to three 16-character lines from
// line 6 upwards with a blinking cursor; digits append while fewer than maxLen are
// there (a longer start is cut to maxLen), Back removes one, KEY_CLEAR_ALL all,
// the alpha key (KEY_INPUT_MODE, or KEY_FUNCTION on a model-4 terminal) turns the
// last character into the next of its key's letters. Enter accepts at least
// minLen characters, or none when allowEmpty is 1: 0, the text copied back. Esc
// or seconds without a key (0: no limit): 1, text untouched.
int GetInputString(int flags, int minLen, int maxLen, char* text, int seconds, int allowEmpty);

// Results of GetInputAmount besides 0 (accepted).
#define AMOUNT_REFUSED 254
#define AMOUNT_CANCELLED 255

// An amount of minDigits to maxDigits digits on line 6, shown after prefix (at
// most 4 characters) as FormatAmountStr makes it with decimals and formatFlags;
// '0' is refused as the first digit and every refused key beeps (BeepOk). Enter
// with at least minDigits: 0 and the digits in out ("0" when none; maxDigits + 1
// bytes). Esc or seconds without a key: AMOUNT_CANCELLED. AMOUNT_REFUSED at once
// for decimals of 6 or more, maxDigits of 13 or more or below minDigits, or a NULL out.
int GetInputAmount(const char* prefix, int decimals, int minDigits, int maxDigits, char* out, int seconds,
                   int formatFlags);
