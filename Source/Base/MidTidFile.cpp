// The merchant and terminal identifier file of factory mode, "ZORVAMIDTID":
// "MID|TID|COUNT" in its first 100 bytes, zero bytes after it.
#include "MidTidFile.h"

#include <stdio.h>
#include <string.h>

#include "FieldExtract.h"
#include "config.h"
#include "file.h"

#define MIDTID_FILE "ZORVAMIDTID"
#define MIDTID_BYTES 100

int LoadMidTidFile(void) {
  char text[MIDTID_BYTES + 1];
  memset(text, 0, sizeof text);
  int handle = fileOpen(MIDTID_FILE, 0);
  if (handle < 0) return -1;
  if (fileSeek(handle, 0, 0) != 0) {
    fileClose(handle);
    return -1;
  }
  int n = fileRead(handle, text, MIDTID_BYTES);
  fileClose(handle);
  if (n < 0) return -1;

  char merchant[16], terminal[9], count[3];
  memset(merchant, 0, sizeof merchant);
  memset(terminal, 0, sizeof terminal);
  memset(count, 0, sizeof count);
  // Without all three fields the file is not a valid identifier file: the stored
  // identifiers are kept rather than wiped.
  if (GetPipeField(text, 0, merchant, sizeof merchant) == NULL ||
      GetPipeField(text, 1, terminal, sizeof terminal) == NULL || GetPipeField(text, 2, count, sizeof count) == NULL ||
      merchant[0] == '\0' || terminal[0] == '\0' || count[0] == '\0')
    return -1;
  PutCfgData("ACQS._1.HOST.TID", terminal, 8);
  PutCfgData("ACQS._1.HOST.MID", merchant, 15);
  PutCfgData("MUlTIMERCHANT.COUNT", count, (int)strlen(count));
  return 0;
}

int SaveMidTidFile(const char* mid, const char* tid, int count) {
  char text[MIDTID_BYTES];
  memset(text, 0, sizeof text);
  snprintf(text, sizeof text, "%s|%s|%d", mid ? mid : "", tid ? tid : "", count);
  int handle = fileOpen(MIDTID_FILE, 66);
  if (handle < 0) return -1;
  int ok = fileSeek(handle, 0, 0) == 0 && fileWrite(handle, text, MIDTID_BYTES) == MIDTID_BYTES;
  if (fileClose(handle) != 0) ok = 0;
  return ok ? 0 : -1;
}
