/* Line entry of the terminal platform: the platform edits a text on the display
 * with the keypad. */
#ifndef QEL_PLATFORM_KEYPAD_STRING_H
#define QEL_PLATFORM_KEYPAD_STRING_H

#ifdef __cplusplus
extern "C" {
#endif

/* kbGetString mode bits. */
#define KB_STRING_DIGITS 0x01 /* only the digit keys enter characters */
#define KB_STRING_SECRET 0x02 /* shown as '*' */

/* Edits text (its current value is the start; room for maxLength characters and
 * the terminator) on display row 6, right-aligned: the digit keys append while
 * fewer than maxLength characters are there, Back removes the last, Enter accepts
 * when at least minLength are there, Esc cancels. A wait of timeoutMs without a key
 * (0 or less: none) ends it. The new length on Enter; -1 on Esc, -2 on the
 * time-out, -3 for a NULL text or a maxLength below 1 or below minLength; text is
 * changed only on Enter. */
int kbGetString(unsigned int mode, int minLength, int maxLength, int timeoutMs, char* text);

#ifdef __cplusplus
}
#endif
#endif
