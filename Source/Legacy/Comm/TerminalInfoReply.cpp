// The terminal information of a parameter download reply as the earlier release
// stores it: the terminal name (tag 50) converted to UTF-8 and stored by its
// byte count under TERMINAL.NAME and RECEIPT.HEADER.LN1, unless its hexadecimal
// text exceeds 41 characters (then an error is shown and both are kept);
// receipt header line 2 and the PSP name as the current release. The call-centre
// line and the card-reader code are not taken. One store write.
#include <string.h>

#include "HostNameText.h"
#include "MessageScreens.h"
#include "OnlineProc.h"
#include "Tlv.h"
#include "config.h"
#include "config_batch.h"

namespace {
// Longest hexadecimal text of a terminal name that is taken.
const int kNameHexMax = 41;
}  // namespace

void SaveTerminalInfoFromResponse(const char* text, int length) {
  char value[250];
  int n = FindTlvFieldCut(text, length, TAG_TERMINAL_NAME, value, sizeof value);
  bool nameTaken = n <= kNameHexMax;
  char name[IRAN_SYSTEM_OUTPUT_MAX + 1] = {0};
  int nameLength = nameTaken ? HostNameToUtf8(value, n, name) : 0;
  // Shown before the store write, which then is not held open for the wait.
  if (!nameTaken) UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, 1000);

  CfgBatchBegin();
  if (nameTaken) {
    PutCfgData("TERMINAL.NAME", name, nameLength);
    PutCfgData("RECEIPT.HEADER.LN1", name, nameLength);
  }
  n = FindTlvFieldCut(text, length, TAG_RECEIPT_LINE2, value, sizeof value);
  PutCfgData("RECEIPT.HEADER.LN2", value, n);

  n = FindTlvFieldCut(text, length, TAG_PSP_NAME, value, sizeof value);
  char psp[IRAN_SYSTEM_OUTPUT_MAX + 1];
  int pspLength = HostNameToUtf8(value, n, psp);
  PutCfgData("TERMINAL.PSP", psp, pspLength);
  CfgBatchCommit();
}
