// The terminal information of a parameter download reply: receipt header line 2,
// the terminal name (Iran System bytes, stored as 40 bytes), the PSP name
// (converted to UTF-8), the call-centre line and the card-reader code, stored in
// one store write so that a power cut never leaves half of a download.
#include <string.h>

#include "FarsiShape.h"
#include "HexCase.h"
#include "OnlineProc.h"
#include "Tlv.h"
#include "config.h"
#include "config_batch.h"

namespace {

// Hexadecimal text → bytes ((n + 1) / 2 of them), 0xFF → space; the byte count,
// 0 when the text is not hexadecimal.
int HexNameBytes(const char* hex, int n, char* out, int size) {
  int bytes = (n + 1) / 2;
  if (bytes > size - 1) bytes = size - 1;
  if (bytes <= 0 || !HexToBinCase((unsigned char*)out, hex, bytes, n, 0)) bytes = 0;
  for (int i = 0; i < bytes; ++i)
    if ((unsigned char)out[i] == 0xFF) out[i] = ' ';
  out[bytes] = '\0';
  return bytes;
}

}  // namespace

void SaveTerminalInfoFromResponse(const char* text, int length) {
  char value[250];
  CfgBatchBegin();
  int n = FindTlvFieldCut(text, length, TAG_RECEIPT_LINE2, value, sizeof value);
  PutCfgData("RECEIPT.HEADER.LN2", value, n);

  char bytes[130];
  n = FindTlvFieldCut(text, length, TAG_TERMINAL_NAME, value, sizeof value);
  int count = HexNameBytes(value, n, bytes, sizeof bytes);
  char name[TERMINAL_NAME_LEN];
  memset(name, 0, sizeof name);
  memcpy(name, bytes, count < TERMINAL_NAME_LEN ? count : TERMINAL_NAME_LEN);
  PutCfgData("TERMINAL.NAME", name, TERMINAL_NAME_LEN);
  PutCfgData("RECEIPT.HEADER.LN1", name, TERMINAL_NAME_LEN);

  n = FindTlvFieldCut(text, length, TAG_PSP_NAME, value, sizeof value);
  HexNameBytes(value, n, bytes, sizeof bytes);
  char logical[256];
  ReverseString(bytes, logical);
  char psp[IRAN_SYSTEM_OUTPUT_MAX + 1] = {0};
  IranSystemToUtf8(logical, psp);
  PutCfgData("TERMINAL.PSP", psp, (int)strlen(psp));

  n = FindTlvFieldCut(text, length, TAG_CALL_CENTER, value, sizeof value);
  PutCfgData("RECEIPT.HEADER.CALLCENTER", value, n);
  n = FindTlvFieldCut(text, length, TAG_CARD_READER_CODE, value, sizeof value);
  PutCfgData("RECEIPT.HEADER.CODECARDKHAN", value, n);
  CfgBatchCommit();
}
