// The Sheba account list of a reply (tag 33): records of 41 characters, the
// active flag then the 26-character account number, stored as SHEBA._1.ID to
// SHEBA._n.ID with SHEBA.COUNT and SHEBA.ACTIVE (the last flagged record), all in
// one store write: a power cut leaves the old list or the new one, whole.
#include <stdio.h>
#include <string.h>

#include "OnlineProc.h"
#include "Tlv.h"
#include "config.h"
#include "config_batch.h"

void SaveShebaListFromResponse(const char* text, int length) {
  char list[512];
  int n = FindTlvField(text, length, TAG_SHEBA_LIST, list, sizeof list);
  if (n < 0) n = 0;
  CfgBatchBegin();
  for (int i = 1; i <= 10; ++i) PutCfgData(ConfigPath("SHEBA._%d.ID", i), "0", 1);
  int count = n / SHEBA_RECORD_LEN;
  char number[12];
  for (int i = 1; i <= count; ++i) {
    const char* record = list + (i - 1) * SHEBA_RECORD_LEN;
    if (record[0] == '1') {
      snprintf(number, sizeof number, "%d", i);
      PutCfgData("SHEBA.ACTIVE", number, (int)strlen(number));
    }
    PutCfgData(ConfigPath("SHEBA._%d.ID", i), record + 1, SHEBA_ID_LEN);
  }
  snprintf(number, sizeof number, "%d", count);
  PutCfgData("SHEBA.COUNT", number, (int)strlen(number));
  CfgBatchCommit();
}
