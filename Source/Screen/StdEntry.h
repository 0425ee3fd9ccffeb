// The terminal's one-line text entry: a box filled from the keypad, with input
// modes entered by multi-tap on the digit keys, optional masking, optional
// grouping of the shown text (thousands separators, a date mask), length bounds
// and an idle time-out. An input screen creates one, runs it, reads the result
// and the text, and deletes it.
#pragma once

#include <stdint.h>

#include "dfb.h"
#include "keypad.h"  // the key codes (KEY_*)

// Result of an entry and of the input screens.
typedef int32_t EntryResult;
enum {
  ENTRY_OK = 0,
  ENTRY_TIMEOUT = -2,
  ENTRY_CANCEL = -3,
};

// Input modes: one bit each in the allowed-mode mask; the current mode is one of
// them. ENTRY_MASKED in the mask shows every character as '*'.
enum {
  INPUT_DIGITS = 1,
  INPUT_CAPITALS = 2,
  INPUT_SMALL = 4,
  INPUT_SYMBOLS = 8,
  INPUT_BINARY = 16,
  INPUT_HEX = 32,
  INPUT_CUSTOM = 64,
  ENTRY_MASKED = 0x8000,
};

// Internal codes of ProcessKey.
enum {
  ENTRY_REDRAW = -1000,
  ENTRY_NO_REDRAW = -1001,
  ENTRY_ACCEPTED = -2000,
};

// A key map: row r describes one key; entry 0 names the key ("0" to "9"),
// entries 1 to 9 are its characters in tap order, ended by NULL.
typedef const char* EntryKeyMap[10][10];

class cQELStdEntry {
 public:
  cQELStdEntry();
  cQELStdEntry(const char* initText, int modes, int maxLen, int minLen, const char* format, const char* second,
               int align, const char* const (*customMap)[10], int border, int timeoutSec, int x, int y, int w, int h,
               IDirectFBFont* font);
  virtual ~cQELStdEntry();

  // Runs the entry until Enter (with at least nMinLen characters), Esc or the
  // time-out: ENTRY_OK, ENTRY_CANCEL or ENTRY_TIMEOUT, also kept in nResult. A
  // masked field that ends other than ENTRY_OK forgets its text.
  virtual int Run();
  // Takes the map of the current mode (moving on to the next allowed one); -1
  // when no mode 1 to 64 is allowed.
  virtual int LoadKeyMap();
  // nMode doubles; 128 becomes 1.
  virtual void NextInputMode();
  // 0 when any of the modes 1 to 64 is in modes, else -1.
  virtual int CheckInputModes(int modes);
  // Sets up the field (see the constructor with the same arguments). A masked
  // field starts empty whatever initText holds. 0.
  virtual int Create(const char* initText, int modes, int maxLen, int minLen, const char* format, const char* second,
                     int align, const char* const (*customMap)[10], int border, int timeoutSec, int x, int y, int w,
                     int h, IDirectFBFont* font);
  // The field's font: font, or when NULL the font of szFontFile at nFontSize.
  virtual void SetFont(IDirectFBFont* font);
  // Acts on one key: ENTRY_REDRAW, ENTRY_NO_REDRAW, ENTRY_ACCEPTED or ENTRY_CANCEL.
  virtual int ProcessKey(int key);
  // Border, mode tag and text.
  virtual void Draw();
  // Draws the shown text and flips; with idle 1 only masked fields redraw.
  virtual void DrawText(int idle);
  // The short click of a key that cannot act.
  virtual void KeyBeep();

  // Replaces the text (at most nMaxLen bytes); NULL empties it.
  void SetValue(const char* text);
  // Copies the text and its terminator into buffer (nMaxLen + 1 bytes suffice).
  void GetValue(char* buffer);
  int GetResult();
  // Forgets the typed character state: a further press starts a new character.
  void ResetMultiTap();

  char* szValue;
  char* szSecond;
  int32_t nModes;
  int32_t nMinLen;
  int32_t nMaxLen;
  int32_t nTimeoutSec;
  char* szFormat;
  int32_t nAlign;
  int32_t nMode;
  uint16_t nLastKey;
  int32_t nTapIndex;
  int32_t nLen;
  uint8_t bFull;
  char* szDisplay;  // 2 * nMaxLen + 1 bytes: the text with its separators
  uint8_t bVisible;
  uint8_t bModified;
  const char* keyMap[10][10];
  const char* customKeyMap[10][10];
  int32_t nResult;
  char szFontFile[50];
  int32_t nFontSize;
  int32_t nBorder;
  int32_t nX;
  int32_t nY;
  int32_t nWidth;
  int32_t nHeight;
  IDirectFBFont* pFont;

 private:
  void Clear();
  void FreeTexts();
  int MultiTap(int key, const char** character);
  int Masked() const;
  void DrawModeTag();
  void BuildDisplay();
};
