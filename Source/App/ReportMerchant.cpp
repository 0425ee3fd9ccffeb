// The report merchant choice: the enabled entries of MUlTIMERCHANT._1 to _8 in a
// list menu, each line remembering the entry behind it.
#include "ReportMerchant.h"

#include <stdlib.h>
#include <string.h>

#include "ListMenus.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "Utf8Cut.h"
#include "config.h"

#define MERCHANT_SLOTS 8
// Bytes of a name in the list, and as stored in the receipt header.
#define LIST_NAME_BYTES 49
#define STORED_NAME_BYTES 40
#define NAME_READ_BYTES 256

// The value of key read as a number (a text of at most `size` - 1 bytes).
static int ReadNumber(const char* key, int size) {
  char buf[16];
  memset(buf, 0, sizeof buf);
  GetCfgData(key, buf, size < (int)sizeof buf ? size : (int)sizeof buf);
  return atoi(buf);
}

// 1 when the first len bytes of text are well-formed UTF-8 (no overlong forms,
// surrogates or values above U+10FFFF), else 0.
static int IsValidUtf8(const unsigned char* text, size_t len) {
  size_t i = 0;
  while (i < len) {
    unsigned char c = text[i];
    size_t n;
    unsigned int cp;
    if (c < 0x80) {
      i++;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return 0;
    }
    if (i + n >= len) return 0;  // the sequence runs past the end
    for (size_t k = 1; k <= n; k++) {
      if ((text[i + k] & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (text[i + k] & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return 0;
    i += n + 1;
  }
  return 1;
}

// Cuts text (terminated) to at most max bytes. A UTF-8 text is cut back to its
// last whole character; any other text (the one-byte code page of the host) is
// cut at max bytes.
static void CutName(char* text, size_t max) {
  size_t len = strlen(text);
  if (len <= max) return;
  if (IsValidUtf8((const unsigned char*)text, len)) {
    max = Utf8CutPoint(text, max);
  }
  text[max] = 0;
}

// The name of merchant entry n, read whole and cut to max bytes.
static void ReadMerchantName(int n, char* out, size_t max) {
  char name[NAME_READ_BYTES];
  memset(name, 0, sizeof name);
  GetCfgData(ConfigPath("MUlTIMERCHANT._%d.NAME", n), name, sizeof name);
  CutName(name, max);
  memcpy(out, name, max + 1);
}

int SelectReportMerchant(void) {
  int start = ReadNumber("MUlTIMERCHANT.ENABLE_INDEX", 5);
  int wanted = ReadNumber("MUlTIMERCHANT.COUNT", 5);

  char names[MERCHANT_SLOTS][LIST_NAME_BYTES + 1];
  const char* items[MERCHANT_SLOTS];
  int entry[MERCHANT_SLOTS];  // the MUlTIMERCHANT index behind each listed line
  int listed = 0;
  for (int n = 1; n <= MERCHANT_SLOTS && listed < wanted; n++) {
    if (ReadNumber(ConfigPath("MUlTIMERCHANT._%d.STATUS", n), 5) == 0) continue;
    ReadMerchantName(n, names[listed], LIST_NAME_BYTES);
    items[listed] = names[listed];
    entry[listed] = n;
    listed++;
  }

  DispCls();
  int chosen = ListSelectMenu("نام فروشگاه", NULL, items, listed, start, 1, 1);
  if (chosen < 1 || chosen > listed) return 22;

  int n = entry[chosen - 1];
  memset(m_szTerminal, 0, sizeof m_szTerminal);
  GetCfgData(ConfigPath("MUlTIMERCHANT._%d.TID", n), m_szTerminal, sizeof m_szTerminal);
  char stored[STORED_NAME_BYTES + 1];
  ReadMerchantName(n, stored, STORED_NAME_BYTES);
  PutCfgData("RECEIPT.HEADER.LN1", stored, (int)strlen(stored));
  return 0;
}
