// The terminal information of a parameter download reply: receipt header line 2,
// the terminal name (Iran System bytes, stored as 40 bytes), the PSP name
// (converted to UTF-8), the call-centre line and the card-reader code, stored in
// one store write so that a power cut never leaves half of a download.
#include <string.h>

#include "HostNameText.h"
#include "OnlineProc.h"
#include "Tlv.h"
#include "config.h"
#include "config_batch.h"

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
  char psp[IRAN_SYSTEM_OUTPUT_MAX + 1];
  int pspLength = HostNameToUtf8(value, n, psp);
  PutCfgData("TERMINAL.PSP", psp, pspLength);

  n = FindTlvFieldCut(text, length, TAG_CALL_CENTER, value, sizeof value);
  PutCfgData("RECEIPT.HEADER.CALLCENTER", value, n);
  n = FindTlvFieldCut(text, length, TAG_CARD_READER_CODE, value, sizeof value);
  PutCfgData("RECEIPT.HEADER.CODECARDKHAN", value, n);
  CfgBatchCommit();
}
