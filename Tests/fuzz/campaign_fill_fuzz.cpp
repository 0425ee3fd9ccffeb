// The campaign table's fill on random campaign list texts (a field 48 of up to
// 900 bytes, in an exact-size heap buffer): the count stays within the table,
// every text of a filled record ends inside its field, names are well-formed
// UTF-8 within their bound, the records past the count stay zero, and the
// discount of each campaign never asks more than the amount or more than 12
// digits.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ClubCampaigns.h"
#include "TranObj.h"
#include "utf8_check.h"

namespace {

const size_t kField48Max = 900;

void Terminated(const char* field, size_t size) {
  if (memchr(field, 0, size) == NULL) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kField48Max) size = kField48Max;
  char* text = (char*)malloc(size + 1);
  memcpy(text, data, size);
  text[size] = 0;
  memset(&g_TranObj, 0, sizeof g_TranObj);
  if (_FillCampaignStructure(text) != 0) abort();
  int count = g_TranObj.nCampaignCount;
  if (count < 0 || count > CAMPAIGN_TABLE_SIZE) abort();
  static const CampaignRecord zero = {};
  for (int i = 0; i < CAMPAIGN_TABLE_SIZE; ++i) {
    const CampaignRecord& r = _KuzmirCampaign[i];
    if (i >= count) {
      if (memcmp(&r, &zero, sizeof r) != 0) abort();
      continue;
    }
    Terminated(r.name, sizeof r.name);
    Terminated(r.id, sizeof r.id);
    Terminated(r.percent, sizeof r.percent);
    Terminated(r.maximum, sizeof r.maximum);
    Terminated(r.minimum, sizeof r.minimum);
    Terminated(r.item7, sizeof r.item7);
    Terminated(r.item10, sizeof r.item10);
    size_t n = strlen(r.name);
    if (n >= sizeof r.name || !WellFormedUtf8((const unsigned char*)r.name, n)) abort();

    // The discount on an amount of up to 12 digits taken from the input.
    char amount[13];
    for (int k = 0; k < 12; ++k) amount[k] = (char)('0' + (k < (int)size ? data[k] % 10 : 0));
    amount[12] = 0;
    g_TranObj.nCampaignIdx = i;
    char result[13];
    int rc = ComputeCampaignDiscount(amount, result);
    if (rc == 0) {
      if (strlen(result) != 12 || strspn(result, "0123456789") != 12) abort();
      if (strcmp(result, amount) > 0) abort();  // equal widths: text order is value order
      if (result[0] != '0') abort();
    } else if (rc != CAMPAIGN_AMOUNT_TOO_LONG || result[0] != 0) {
      abort();
    }
  }
  free(text);
  return 0;
}
