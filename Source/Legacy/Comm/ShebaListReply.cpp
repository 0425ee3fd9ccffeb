// The Sheba account list of a reply (tag 33) as the earlier release reads it:
// the value is split at every 'I'; each piece beginning with 'R' is an account,
// stored as "I" and the piece's first 25 characters under SHEBA._1.ID onwards.
// There are ten slots: accounts past the tenth are not stored, and SHEBA.COUNT
// is the number stored. SHEBA.ACTIVE is left as it is. One store write.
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
  int count = 0;
  for (int start = 0; start <= n && count < 10;) {
    // A piece runs up to the next 'I' or the end of the value.
    int end = start;
    while (end < n && list[end] != 'I') ++end;
    if (end > start && list[start] == 'R') {
      char id[SHEBA_ID_LEN + 1];
      int take = end - start < SHEBA_ID_LEN - 1 ? end - start : SHEBA_ID_LEN - 1;
      id[0] = 'I';
      memcpy(id + 1, list + start, (size_t)take);
      ++count;
      PutCfgData(ConfigPath("SHEBA._%d.ID", count), id, take + 1);
    }
    start = end + 1;
  }
  char number[12];
  snprintf(number, sizeof number, "%d", count);
  PutCfgData("SHEBA.COUNT", number, (int)strlen(number));
  CfgBatchCommit();
}
