/* Display of the terminal platform: a 320x240 colour screen whose top rows are the
 * platform's status bar; the application draws into the 320x216 area below it.
 * Coordinates are pixels of that drawing area. Drawing goes to a back buffer;
 * lcdFlip shows it. Every call may be made from any thread.
 *
 * Colours are 32-bit values written 0xRRGGBBAA (AA the opacity): 255 is opaque
 * black, -1 (0xFFFFFFFF) opaque white, and an opacity of 0 draws nothing. */
#ifndef QEL_PLATFORM_LCD_H
#define QEL_PLATFORM_LCD_H

#include <stdint.h>

#include "dfb.h"

#ifdef __cplusplus
extern "C" {
#endif

/* lcdDisplay mode bits. */
#define LCD_MODE_ROW 0x0001         /* y is a text row of LCD_ROW_HEIGHT pixels */
#define LCD_MODE_INVERSE 0x0010     /* background-coloured glyphs on a foreground box */
#define LCD_MODE_CENTER 0x0040      /* centred between x and the right edge */
#define LCD_MODE_TRANSPARENT 0x0100 /* glyphs only (as every text without INVERSE is) */
#define LCD_MODE_RIGHT 0x0200       /* ends at the right edge (x is not used) */
#define LCD_MODE_EXT_FONT 0x0400    /* drawn with the font of lcdSetFontExt */
#define LCD_ROW_HEIGHT 24

/* Fills the drawing area with the background colour. */
int lcdCls(void);
/* Shows the back buffer (the back buffer keeps its contents). */
int lcdFlip(void);
/* Draws the printf-formatted UTF-8 text with its top-left corner at (x, y): glyphs
 * only, in the foreground colour, over what is already there (with LCD_MODE_INVERSE
 * in the background colour on a box of the foreground colour). See the mode bits
 * above; other bits are accepted and have no effect. A '\n' starts the next line
 * one font height lower. 0, or -1 when format is NULL. */
int lcdDisplay(int x, int y, unsigned int mode, const char* format, ...) __attribute__((format(printf, 4, 5)));
/* Draws the PNG file scaled into the rectangle, blended by its alpha channel:
 * 0, or -1 when the file cannot be read or the rectangle is empty. */
int lcdDrawPicture(int x, int y, int w, int h, const char* file);
/* Fills the rectangle with the background colour. */
int lcdClrRect(int x, int y, int w, int h);
/* Fills the rectangle with fill and draws a one-pixel border of border around it. */
int lcdDrawRect(int x, int y, int w, int h, uint32_t border, uint32_t fill);
/* Size of the drawing area: 320 x 216. */
int lcdGetSize(int* width, int* height);
/* Makes file at size pixels the font of lcdDisplay (loaded through the font cache).
 * charset names the text encoding the caller thinks in; texts are drawn as UTF-8.
 * style and flags are accepted as given. 0, or -1 when the font cannot be loaded
 * (the previous font stays). */
int lcdSetFont(const char* file, const char* charset, int style, int size, int flags);
/* Makes font the font of every lcdDisplay whose mode holds a bit of mode (the
 * application passes LCD_MODE_EXT_FONT). 0, or -1 when font is NULL. */
int lcdSetFontExt(IDirectFBFont* font, unsigned int mode);
int lcdSetFgColor(uint32_t colour);
int lcdSetBgColor(uint32_t colour);
/* Switches status-bar icon index (1 to 15) on or off; shown at once. */
int lcdSetIcon(int index, int on);
/* Backlight level (0 off). */
int lcdLight(int level);
/* Fills text rows first to last (LCD_ROW_HEIGHT pixels each) with the background
 * colour; last below first clears row first only. */
int lcdClrLine(int first, int last);
/* Height of the status bar above the drawing area: 24. */
int sys_get_status_bar_height(void);

#ifdef __cplusplus
}
#endif
#endif
