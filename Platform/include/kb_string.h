/* Line entry of the terminal platform's own: digits typed on the keypad, shown on
 * a text row, for the older text-display screens. */
#ifndef QEL_PLATFORM_KB_STRING_H
#define QEL_PLATFORM_KB_STRING_H

#ifdef __cplusplus
extern "C" {
#endif

/* kbGetString mode bits. */
#define KB_STRING_PASSWORD 0x01 /* each character shown as '*' */
#define KB_STRING_KEEP 0x02     /* text is the start value (cut to maxLen) */

/* Reads up to maxLen digits into text (maxLen + 1 bytes), shown on text row 6
 * (LCD_ROW_HEIGHT pixels a row) and published at every key: digits append while
 * fewer than maxLen are there, Back removes the last one, Enter accepts once at
 * least minLen are there. Waits at most timeoutSec seconds for each key (platform
 * time; 0 or less: no limit). Returns the length accepted; -1 on Esc, -2 on the
 * time-out, -3 for a NULL text or limits outside 0 <= minLen <= maxLen <= 128;
 * on any result but an acceptance text is left empty. */
int kbGetString(unsigned int mode, int minLen, int maxLen, int timeoutSec, char* text);

#ifdef __cplusplus
}
#endif
#endif
