// The one-line text entry: multi-tap input modes on the digit keys, masking,
// grouping of the shown text, length bounds and the idle time-out, drawn through
// the display object. The texts of the field are wiped before they are freed, as
// a masked field holds a PIN or a password.
#include "StdEntry.h"

#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "QELUIDisplay.h"
#include "VisualText.h"
#include "keypad.h"
#include "sys.h"

static const char* const kDefaultFontFile = "../fonts/koodakbd.ttf";
static const int kDefaultFontSize = 30;
static const char* const kEditBoxPicture = "../images/EditBox_1.png";  // Bmp_Display_DataEntry
static const char* const kTagFontFile = "../fonts/courbd.ttf";
static const int kTagFontSize = 14;
static const uint32_t kIdleMs = 499;
static const uint32_t kPollMs = 10;
static const char* const kDateFormat = "XX-XX-XX";

// Key maps of the fixed modes: the key's name, then its characters in tap order.
static const EntryKeyMap kDigitMap = {
    {"0", "0", NULL}, {"1", "1", NULL}, {"2", "2", NULL}, {"3", "3", NULL}, {"4", "4", NULL},
    {"5", "5", NULL}, {"6", "6", NULL}, {"7", "7", NULL}, {"8", "8", NULL}, {"9", "9", NULL},
};
static const EntryKeyMap kCapitalMap = {
    {"0", NULL},
    {"1", "Q", "Z", NULL},
    {"2", "A", "B", "C", NULL},
    {"3", "D", "E", "F", NULL},
    {"4", "G", "H", "I", NULL},
    {"5", "J", "K", "L", NULL},
    {"6", "M", "N", "O", NULL},
    {"7", "P", "R", "S", NULL},
    {"8", "T", "U", "V", NULL},
    {"9", "W", "X", "Y", NULL},
};
// The row of key 1 is named by the Persian digit one, so no key selects it.
static const EntryKeyMap kSmallMap = {
    {"0", NULL},
    {"\xDB\xB1", NULL},
    {"2", "a", "b", "c", NULL},
    {"3", "d", "e", "f", NULL},
    {"4", "g", "h", "i", NULL},
    {"5", "j", "k", "l", NULL},
    {"6", "m", "n", "o", NULL},
    {"7", "p", "r", "s", NULL},
    {"8", "t", "u", "v", NULL},
    {"9", "w", "x", "y", NULL},
};
static const EntryKeyMap kSymbolMap = {
    {"0", ".", ",", "*", "#", NULL}, {"1", " ", "-", "_", NULL}, {"2", "+", "=", NULL},       {"3", "@", "%", NULL},
    {"4", "$", "'", "\"", NULL},     {"5", "!", "?", NULL},      {"6", "^", "/", "\\", NULL}, {"7", "&", "~", NULL},
    {"8", "[", "]", NULL},           {"9", "{", "}", NULL},
};
static const EntryKeyMap kBinaryMap = {
    {"0", "0", NULL}, {"1", "1", NULL}, {"2", NULL}, {"3", NULL}, {"4", NULL},
    {"5", NULL},      {"6", NULL},      {"7", NULL}, {"8", NULL}, {"9", NULL},
};
static const EntryKeyMap kHexMap = {
    {"0", "0", NULL},
    {"1", "1", NULL},
    {"2", "2", "A", "B", "C", NULL},
    {"3", "3", "D", "E", "F", NULL},
    {"4", "4", NULL},
    {"5", "5", NULL},
    {"6", "6", NULL},
    {"7", "7", NULL},
    {"8", "8", NULL},
    {"9", "9", NULL},
};

static const char* ModeTag(int mode) {
  switch (mode) {
    case INPUT_DIGITS: return "[123]";
    case INPUT_CAPITALS: return "[ABC]";
    case INPUT_SMALL: return "[\xD8\xA7\xD9\x84\xD9\x81]";
    case INPUT_SYMBOLS: return "[.,*]";
    case INPUT_BINARY: return "[01]";
    case INPUT_HEX: return "[HEX]";
    default: return "[CST]";
  }
}

// A clear the compiler cannot drop: the field may hold a PIN or a password.
static void WipeBytes(void* p, size_t n) {
  if (p != NULL && n > 0) explicit_bzero(p, n);
}

static char* CopyText(const char* text) {
  if (text == NULL || text[0] == 0) return NULL;
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy != NULL) memcpy(copy, text, n);
  return copy;
}

static void FreeText(char*& text, size_t size) {
  if (text == NULL) return;
  WipeBytes(text, size);
  free(text);
  text = NULL;
}

static int CountModes(int modes) {
  int count = 0;
  for (int bit = INPUT_DIGITS; bit <= INPUT_CUSTOM; bit <<= 1)
    if ((modes & bit) != 0) ++count;
  return count;
}

cQELStdEntry::cQELStdEntry() {
  Clear();
  bVisible = 1;
  nModes = INPUT_DIGITS;
  nMode = INPUT_DIGITS;
}

cQELStdEntry::cQELStdEntry(const char* initText, int modes, int maxLen, int minLen, const char* format,
                           const char* second, int align, const char* const (*customMap)[10], int border,
                           int timeoutSec, int x, int y, int w, int h, IDirectFBFont* font) {
  Clear();
  Create(initText, modes, maxLen, minLen, format, second, align, customMap, border, timeoutSec, x, y, w, h, font);
}

cQELStdEntry::~cQELStdEntry() { FreeTexts(); }

void cQELStdEntry::Clear() {
  szValue = NULL;
  szSecond = NULL;
  nModes = 0;
  nMinLen = 0;
  nMaxLen = 0;
  nTimeoutSec = 0;
  szFormat = NULL;
  nAlign = 0;
  nMode = 0;
  nLastKey = 0;
  nTapIndex = 0;
  nLen = 0;
  bFull = 0;
  szDisplay = NULL;
  bVisible = 0;
  bModified = 0;
  memset(keyMap, 0, sizeof keyMap);
  memset(customKeyMap, 0, sizeof customKeyMap);
  nResult = 0;
  memset(szFontFile, 0, sizeof szFontFile);
  nFontSize = 0;
  nBorder = 0;
  nX = 0;
  nY = 0;
  nWidth = 0;
  nHeight = 0;
  pFont = NULL;
}

void cQELStdEntry::FreeTexts() {
  size_t valueSize = nMaxLen > 0 ? size_t(nMaxLen) + 1 : 1;
  FreeText(szValue, valueSize);
  FreeText(szDisplay, 2 * (valueSize - 1) + 1);
  if (szSecond != NULL) FreeText(szSecond, strlen(szSecond));
  if (szFormat != NULL) FreeText(szFormat, strlen(szFormat));
}

int cQELStdEntry::Masked() const { return (nModes & ENTRY_MASKED) != 0; }

int cQELStdEntry::Create(const char* initText, int modes, int maxLen, int minLen, const char* format,
                         const char* second, int align, const char* const (*customMap)[10], int border, int timeoutSec,
                         int x, int y, int w, int h, IDirectFBFont* font) {
  FreeTexts();
  if (maxLen < 0) maxLen = 0;
  nMaxLen = maxLen;
  nModes = modes;
  nMinLen = minLen;
  bVisible = 1;
  bModified = 0;
  nResult = 0;
  szFormat = CopyText(format);
  szSecond = CopyText(second);

  nTimeoutSec = timeoutSec;
  nAlign = align;
  szValue = static_cast<char*>(calloc(size_t(maxLen) + 1, 1));
  bFull = 0;
  nLen = 0;
  // A PIN or password entry never starts from a text handed in: whatever the
  // caller's buffer held is not shown, counted or returned.
  SetValue(Masked() ? NULL : initText);
  nLen = szValue != NULL ? int32_t(strlen(szValue)) : 0;

  nBorder = border;
  nX = x;
  nY = y;
  nWidth = w;
  nHeight = h;
  nLastKey = 0;
  nTapIndex = 0;

  if (font == NULL) {
    strncpy(szFontFile, kDefaultFontFile, sizeof szFontFile - 1);
    nFontSize = kDefaultFontSize;
  }
  SetFont(font);

  memset(customKeyMap, 0, sizeof customKeyMap);
  if (customMap != NULL)
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) customKeyMap[r][c] = customMap[r][c];

  nMode = INPUT_DIGITS;
  LoadKeyMap();
  // Room for the text and a separator between any two of its characters.
  szDisplay = static_cast<char*>(calloc(2 * size_t(maxLen) + 1, 1));
  return 0;
}

void cQELStdEntry::SetFont(IDirectFBFont* font) {
  pFont = font != NULL ? font : cQELUIDisplay::GetInstance()->LoadFont(szFontFile, nFontSize);
}

void cQELStdEntry::SetValue(const char* text) {
  if (nMaxLen < 1 || szValue == NULL) return;
  WipeBytes(szValue, size_t(nMaxLen) + 1);
  if (text == NULL) {
    bFull = 0;
    bModified = 0;
    nLen = 0;
    return;
  }
  size_t n = strnlen(text, size_t(nMaxLen));
  memcpy(szValue, text, n);
  nLen = int32_t(n);
  bFull = n >= size_t(nMaxLen) ? 1 : 0;
  bModified = 1;
}

void cQELStdEntry::GetValue(char* buffer) {
  if (buffer == NULL) return;
  if (szValue == NULL) {
    buffer[0] = 0;
    return;
  }
  size_t n = strlen(szValue);
  memcpy(buffer, szValue, n + 1);
}

int cQELStdEntry::GetResult() { return nResult; }

int cQELStdEntry::CheckInputModes(int modes) {
  return (modes &
          (INPUT_DIGITS | INPUT_CAPITALS | INPUT_SMALL | INPUT_SYMBOLS | INPUT_BINARY | INPUT_HEX | INPUT_CUSTOM)) != 0
             ? 0
             : -1;
}

void cQELStdEntry::NextInputMode() {
  if (nMode < INPUT_DIGITS || nMode > INPUT_CUSTOM) {
    nMode = INPUT_DIGITS;
    return;
  }
  nMode *= 2;
  if (nMode == 128) nMode = INPUT_DIGITS;
}

int cQELStdEntry::LoadKeyMap() {
  if (CheckInputModes(nModes) != 0) return -1;
  if (nMode < INPUT_DIGITS || nMode > INPUT_CUSTOM) nMode = INPUT_DIGITS;
  while ((nMode & nModes) == 0) NextInputMode();
  const char* const(*table)[10] = NULL;
  switch (nMode) {
    case INPUT_DIGITS: table = kDigitMap; break;
    case INPUT_CAPITALS: table = kCapitalMap; break;
    case INPUT_SMALL: table = kSmallMap; break;
    case INPUT_SYMBOLS: table = kSymbolMap; break;
    case INPUT_BINARY: table = kBinaryMap; break;
    case INPUT_HEX: table = kHexMap; break;
    default: table = customKeyMap; break;
  }
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) keyMap[r][c] = table[r][c];
  return 0;
}

void cQELStdEntry::KeyBeep() { beep(2700, 30); }

void cQELStdEntry::ResetMultiTap() {
  nLastKey = 0;
  nTapIndex = 0;
  if (nLen >= nMaxLen) bFull = 1;
}

// The character of key at the current tap: 2 the next character of the key, 1 the
// key's only character again, 0 none.
int cQELStdEntry::MultiTap(int key, const char** character) {
  *character = NULL;
  const char* const* row = NULL;
  for (int r = 0; r < 10 && row == NULL; ++r)
    if (keyMap[r][0] != NULL && static_cast<unsigned char>(keyMap[r][0][0]) == key) row = keyMap[r];
  if (row == NULL) return 0;
  for (;;) {
    int next = nTapIndex + 1;
    const char* entry = next < 10 ? row[next] : NULL;
    if (entry != NULL) {
      *character = entry;
      nTapIndex = next;
      return 2;
    }
    if (nTapIndex == 0) return 0;
    if (nTapIndex == 1) {
      *character = row[1];
      return 1;
    }
    nTapIndex = 0;
  }
}

int cQELStdEntry::ProcessKey(int key) {
  int rc = ENTRY_NO_REDRAW;
  if (key == KEY_BACK) {
    if (nLen > 0) {
      szValue[--nLen] = 0;
      bModified = 1;
      if (nLen < nMaxLen) bFull = 0;
    } else {
      KeyBeep();
    }
    rc = ENTRY_REDRAW;
  } else if (key == KEY_ENTER) {
    if (nLen >= nMinLen) {
      rc = ENTRY_ACCEPTED;
    } else {
      KeyBeep();
    }
  } else if (key == KEY_ESC) {
    rc = ENTRY_CANCEL;
  } else if (key >= KEY_0 && key <= KEY_9) {
    bool fresh = key != nLastKey;
    if (fresh) ResetMultiTap();
    const char* character = NULL;
    int tap = bFull ? 0 : MultiTap(key, &character);
    if (tap == 0 || character == NULL || character[0] == 0) {
      KeyBeep();
    } else {
      if (fresh || tap == 1) {
        if (nLen < nMaxLen) {
          szValue[nLen++] = character[0];
          szValue[nLen] = 0;
          bModified = 1;
        }
      } else if (nLen > 0) {
        szValue[nLen - 1] = character[0];
        bModified = 1;
      }
      rc = ENTRY_REDRAW;
    }
  } else if (key == KEY_INPUT_MODE) {
    NextInputMode();
    LoadKeyMap();
    DrawModeTag();
  }
  nLastKey = static_cast<uint16_t>(key);
  kbFlush();
  return rc;
}

int cQELStdEntry::Run() {
  uint32_t timeoutStart = sysGetTimerCount();
  uint32_t idleStart = timeoutStart;
  Draw();
  ResetMultiTap();
  int rc = 0;
  for (;;) {
    if (kbhit()) {
      rc = ProcessKey(kbGetKey());
      if (rc == ENTRY_REDRAW) DrawText(0);
      if (rc != ENTRY_REDRAW && rc != ENTRY_NO_REDRAW) break;
      idleStart = sysGetTimerCount();
      if (nTimeoutSec > 0) timeoutStart = idleStart;
      continue;
    }
    uint32_t now = sysGetTimerCount();
    if (nTimeoutSec > 0 && uint64_t(now - timeoutStart) >= uint64_t(nTimeoutSec) * 1000u) {
      rc = ENTRY_TIMEOUT;
      break;
    }
    if (now - idleStart > kIdleMs) {
      DrawText(1);
      ResetMultiTap();
      idleStart = now;
    } else {
      sysDelayMs(kPollMs);
    }
  }
  nResult = rc == ENTRY_ACCEPTED ? ENTRY_OK : rc == ENTRY_TIMEOUT ? ENTRY_TIMEOUT : ENTRY_CANCEL;
  // A PIN or password that was not accepted is not handed back.
  if (nResult != ENTRY_OK && Masked() && szValue != NULL) {
    WipeBytes(szValue, size_t(nMaxLen) + 1);
    nLen = 0;
    bFull = 0;
  }
  return nResult;
}

void cQELStdEntry::Draw() {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  cQELUIDisplay* display = cQELUIDisplay::GetInstance();
  display->SetFontExt(pFont);
  for (int i = 0; i < nBorder; ++i) display->DrawBox(nX + i, nY + i, nWidth - 5 - 2 * i, nHeight - 2 * i, 0, 0);
  DrawModeTag();
  DrawText(0);
}

// The tag of the current mode, above the box's left corner (below it when the
// box is at the top), for fields that offer more than one mode and show what is
// typed.
void cQELStdEntry::DrawModeTag() {
  if (CountModes(nModes) < 2 || Masked()) return;
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  cQELUIDisplay* display = cQELUIDisplay::GetInstance();
  IDirectFBFont* tagFont = display->LoadFont(kTagFontFile, kTagFontSize);
  if (tagFont == NULL) return;
  int height = 0;
  tagFont->GetHeight(tagFont, &height);
  // Only the Farsi tag needs visual order; the others are left to right as
  // written (a right-to-left pass would turn "[.,*]" round).
  const char* tag = nMode == INPUT_SMALL ? ToVisualText(ModeTag(nMode)) : ModeTag(nMode);
  if (tag == NULL) return;
  // One width for every tag, so that a shorter tag covers a longer one.
  int widest = 0;
  int width = 0;
  tagFont->GetStringWidth(tagFont, "[HEX]", -1, &widest);
  tagFont->GetStringWidth(tagFont, tag, -1, &width);
  if (width > widest) widest = width;
  int tagWidth = widest + 10;
  int y = nY >= height ? nY - height : nY + nHeight;
  // Without a font of its own the field draws in the font that was current.
  IDirectFBFont* fieldFont = pFont != NULL ? pFont : display->pFont;
  display->DrawFrame(nX, y, tagWidth, height);
  display->SetFontExt(tagFont);
  display->DrawTextBox(nX, y, tagWidth, height, 0, tag, 0, 0);
  display->Flip();
  display->SetFontExt(fieldFont);
}

// The shown text: one '*' a character when masked, and the separators of the
// format counted from the right.
void cQELStdEntry::BuildDisplay() {
  size_t size = 2 * size_t(nMaxLen > 0 ? nMaxLen : 0) + 1;
  WipeBytes(szDisplay, size);
  size_t n = szValue != NULL ? strlen(szValue) : 0;
  char sep = 0;
  size_t group = 0;
  if (szFormat != NULL) {
    bool date = strcmp(szFormat, kDateFormat) == 0;
    sep = date ? '-' : ',';
    group = date ? 2 : 3;
  }
  size_t out = 0;
  for (size_t i = 0; i < n && out + 1 < size; ++i) {
    char c = Masked() ? '*' : szValue[i];
    size_t fromRight = n - i;  // characters from this one to the end
    if (group != 0 && i > 0 && fromRight % group == 0 && c != ' ' && szValue[i - 1] != ' ' && out + 2 < size)
      szDisplay[out++] = sep;
    szDisplay[out++] = c;
  }
  szDisplay[out] = 0;
}

void cQELStdEntry::DrawText(int idle) {
  if (idle == 1 && !Masked()) return;
  if (szDisplay == NULL) return;
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  cQELUIDisplay* display = cQELUIDisplay::GetInstance();
  int b = nBorder;
  if (b > 0) {
    display->DrawFrame(nX + b, nY + b, nWidth - 10 - 2 * b, nHeight - 20 - 2 * b);
  } else {
    display->DrawFrame(nX, nY + 3, nWidth, nHeight - 3);
    display->DrawPicture(nX, nY + 3, nWidth, nHeight - 3, kEditBoxPicture);
  }

  BuildDisplay();

  // The field shows its text as typed (digits, Latin letters and symbols, one
  // byte each): it is drawn without reordering.
  size_t total = strlen(szDisplay);
  size_t fits = total;
  if (pFont != NULL && total > 0) {
    int width = 0;
    int length = 0;
    const char* next = NULL;
    pFont->GetStringBreak(pFont, szDisplay, -1, nWidth - nBorder - 10, &width, &length, &next);
    if (length >= 0 && size_t(length) < total) fits = size_t(length);
  }

  if (fits >= total) {
    if (b > 0) {
      display->DrawFrame(nX, nY, 320, 216 - nY);
      for (int i = 0; i < b; ++i) display->DrawBox(nX + i, nY + i, nWidth - 5 - 2 * i, nHeight - 2 * i, 0, 0);
    }
    display->DrawTextBox(nX + b, nY + b + 5, nWidth - 10 - b, nHeight - b, nAlign, szDisplay, 0, 0);
  } else {
    for (int i = 0; i < b; ++i) display->DrawBox(nX + i, nY + i, nWidth - 5 - 2 * i, 2 * (nHeight - 5 - i), 0, 0);
    char saved = szDisplay[fits];
    szDisplay[fits] = 0;
    display->DrawTextBox(nX + b, nY + b + 5, nWidth - 10 - b, nHeight - b, nAlign, szDisplay, 0, 0);
    szDisplay[fits] = saved;
    display->DrawTextBox(nX + b, nY + b - 5 + nHeight, nWidth - 10 - b, nHeight - b, nAlign, szDisplay + fits, 0, 0);
  }
  display->Flip();
}
