// Small helpers of the transaction dispatcher and of texts.
#include "SmallHelpers.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "FieldExtract.h"

#define HEX_DUMP_ROW 16
#define STAR_FIELD_SIZE 32

static const char kHexDumpFrame[] = "+------------------------------------------------------------------------------+";

int IsMultipleOf20(int n) { return n % 20 == 0 ? 1 : 0; }

int TranPreCheckStub(void) { return 0; }

int GetStarListInt(const char* text, int n) {
  char field[STAR_FIELD_SIZE];
  if (text == NULL || n < 0) return 0;
  if (GetStarField(text, 0, field, sizeof field) == NULL) return 0;
  long long count = atoi(field);
  if ((long long)n > count + 1) return 0;
  if (GetStarField(text, n, field, sizeof field) == NULL) return 0;
  return atoi(field);
}

const char* SplitAtChar(const char* text, char c, char* out, size_t outSize) {
  if (text == NULL || out == NULL || outSize < 1) return NULL;
  const char* hit = strchr(text, c);
  if (c == '\0') hit = NULL;
  size_t len = hit ? (size_t)(hit - text) : strlen(text);
  if (len > outSize - 1) len = outSize - 1;
  memcpy(out, text, len);
  out[len] = '\0';
  return hit ? hit + 1 : NULL;
}

void HexDumpToConsole(const void* data, int length) {
  const unsigned char* bytes = (const unsigned char*)data;
  if (bytes == NULL || length < 0) length = 0;
  printf("%s\n| Offset  : ", kHexDumpFrame);
  for (int i = 0; i < HEX_DUMP_ROW; i++) printf("%02X ", i);
  printf("| 0123456789ABCDEF |\n%s\n", kHexDumpFrame);
  for (int row = 0; row < length; row += HEX_DUMP_ROW) {
    printf("| %08X: ", row);
    for (int i = 0; i < HEX_DUMP_ROW; i++) {
      if (row + i < length)
        printf("%02X ", bytes[row + i]);
      else
        printf("   ");
    }
    printf("| ");
    for (int i = 0; i < HEX_DUMP_ROW; i++) {
      int ch = row + i < length ? bytes[row + i] : ' ';
      putchar(ch < ' ' || ch > '~' ? '.' : ch);
    }
    printf(" |\n");
  }
  printf("%s\n", kHexDumpFrame);
  fflush(stdout);
}
