// The club campaigns (see ClubCampaigns.h): the table's fill from the host's
// campaign list, the discount of a campaign and the campaign list screen.
#include "ClubCampaigns.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "FarsiShape.h"
#include "HexCase.h"
#include "ListMenus.h"
#include "TranObj.h"

#define CAMPAIGN_LIST_TITLE "لیست کمپین"
#define CAMPAIGN_ITEMS 10
// An amount to pay of 12 significant digits does not fit the 11 an amount has.
#define CAMPAIGN_AMOUNT_LIMIT 100000000000ULL
#define CAMPAIGN_RESULT_SIZE 13
// Significant digits an amount text may carry at all (field 4 has 12 places).
#define CAMPAIGN_AMOUNT_DIGITS 12

namespace {

// One item of a campaign as it stands in the text: start and length.
struct Item {
  const char* text;
  size_t length;
};

// A text item into a field of size bytes (terminator included): 1, or 0 when it
// does not fit.
int PutText(char* field, size_t size, const Item& item) {
  if (item.length >= size) return 0;
  memcpy(field, item.text, item.length);
  field[item.length] = '\0';
  return 1;
}

// A one-character field keeps the item's last character ('\0' for an empty item).
char LastChar(const Item& item) { return item.length > 0 ? item.text[item.length - 1] : '\0'; }

// The name item (hexadecimal text of Iran System bytes, visual order) as shaped
// UTF-8 in the record's name. The bytes taken are as many as the name can ever
// show (each byte gives at least one UTF-8 byte); the shaping cuts the text at a
// whole character within the name's size.
void PutName(CampaignRecord* rec, const Item& item) {
  static_assert(sizeof rec->name > IRAN_SYSTEM_OUTPUT_MAX, "a shaped name fits the record");
  const int maxBytes = (int)sizeof rec->name - 1;
  int bytes = (int)(item.length / 2);
  if (bytes > maxBytes) bytes = maxBytes;
  char raw[sizeof rec->name];
  memset(raw, 0, sizeof raw);
  if (bytes > 0 && !HexToBinCase((unsigned char*)raw, item.text, bytes, 2 * bytes, 0)) bytes = 0;
  raw[bytes] = '\0';
  char shaped[IRAN_SYSTEM_OUTPUT_MAX + 1];
  memset(shaped, 0, sizeof shaped);
  IranSystemToUtf8(raw, shaped);
  memset(rec->name, 0, sizeof rec->name);
  memcpy(rec->name, shaped, strnlen(shaped, IRAN_SYSTEM_OUTPUT_MAX));
}

// Splits the campaign starting at *cursor into its ten items: the first nine end
// at '*', the tenth at '|' or the end of the text. 1 with *cursor past the
// campaign, or 0 when the text ends before the ten items are there.
int SplitCampaign(const char** cursor, Item items[CAMPAIGN_ITEMS]) {
  const char* p = *cursor;
  for (int i = 0; i < CAMPAIGN_ITEMS; ++i) {
    const char stop = i < CAMPAIGN_ITEMS - 1 ? '*' : '|';
    const char* end = strchr(p, stop);
    if (i == CAMPAIGN_ITEMS - 1 && end == NULL) end = p + strlen(p);
    if (end == NULL) return 0;
    // An item never runs into the next campaign.
    const char* bar = (const char*)memchr(p, '|', (size_t)(end - p));
    if (bar != NULL) return 0;
    items[i].text = p;
    items[i].length = (size_t)(end - p);
    p = *end ? end + 1 : end;
  }
  *cursor = p;
  return 1;
}

// The ten items into a record: 1, or 0 when an item after the name is too long
// for its field.
int FillRecord(CampaignRecord* rec, const Item items[CAMPAIGN_ITEMS]) {
  PutName(rec, items[0]);
  rec->kind = LastChar(items[2]);
  rec->item8 = LastChar(items[7]);
  rec->item9 = LastChar(items[8]);
  return PutText(rec->id, sizeof rec->id, items[1]) && PutText(rec->percent, sizeof rec->percent, items[3]) &&
         PutText(rec->maximum, sizeof rec->maximum, items[4]) && PutText(rec->minimum, sizeof rec->minimum, items[5]) &&
         PutText(rec->item7, sizeof rec->item7, items[6]) && PutText(rec->item10, sizeof rec->item10, items[9]);
}

// The decimal value of the leading digits of text (at most size bytes); a text
// not starting with a digit is 0.
uint64_t DecimalOf(const char* text, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (uint64_t)(text[i] - '0');
  return value;
}

// The count before the first '|': atoi's reading, kept within 0 .. the table.
int CountOf(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  int negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int count = 0;
  for (; *p >= '0' && *p <= '9' && count <= CAMPAIGN_TABLE_SIZE; ++p) count = count * 10 + (*p - '0');
  if (negative) return 0;
  return count > CAMPAIGN_TABLE_SIZE ? CAMPAIGN_TABLE_SIZE : count;
}

}  // namespace

int _FillCampaignStructure(const char* szField48) {  // NOLINT(bugprone-reserved-identifier)
  const char* text = szField48 != NULL ? szField48 : "";
  printf("_FillCampaignStructure ");
  printf("F48:%s \n", text);
  memset(_KuzmirCampaign, 0, sizeof _KuzmirCampaign);
  g_TranObj.nCampaignCount = 0;

  const char* bar = strchr(text, '|');
  int count = CountOf(text);
  const char* cursor = bar != NULL ? bar + 1 : text + strlen(text);
  int read = 0;
  while (read < count) {
    Item items[CAMPAIGN_ITEMS];
    if (!SplitCampaign(&cursor, items)) break;
    if (!FillRecord(&_KuzmirCampaign[read], items)) {
      // The campaign that did not fit is no campaign: nothing of it stays.
      memset(&_KuzmirCampaign[read], 0, sizeof _KuzmirCampaign[read]);
      break;
    }
    ++read;
  }
  g_TranObj.nCampaignCount = read;
  printf("Camp_ID[0]:%d \n", (int)DecimalOf(_KuzmirCampaign[0].id, sizeof _KuzmirCampaign[0].id));
  fflush(stdout);
  return 0;
}

int ComputeCampaignDiscount(const char* amount, char* result) {
  const char* digits = amount;
  while (*digits == '0') ++digits;
  size_t length = 0;
  while (digits[length] >= '0' && digits[length] <= '9') ++length;
  memset(result, 0, CAMPAIGN_RESULT_SIZE);
  if (length > CAMPAIGN_AMOUNT_DIGITS) return CAMPAIGN_AMOUNT_TOO_LONG;
  uint64_t a = DecimalOf(digits, length);

  uint64_t p = 0, max = 0, min = 0;
  int idx = g_TranObj.nCampaignIdx;
  int count = g_TranObj.nCampaignCount;
  if (idx >= 0 && idx < count && idx < CAMPAIGN_TABLE_SIZE) {
    const CampaignRecord* rec = &_KuzmirCampaign[idx];
    p = DecimalOf(rec->percent, sizeof rec->percent);
    max = DecimalOf(rec->maximum, sizeof rec->maximum);
    min = DecimalOf(rec->minimum, sizeof rec->minimum);
  }
  uint64_t d = p * a / 100;
  uint64_t pay;
  if (a < d) {
    pay = 0;
  } else if (d < min) {
    pay = a > min ? a - min : 0;
  } else if (d > max) {
    pay = max != 0 ? a - max : a - d;
  } else {
    pay = a - d;  // d between the bounds, or equal to one of them
  }
  printf("_DarsadTakhfif : %llu ,_MinDiscount:%llu , _MaxDiscount:%llu , _CampIdx:%d\n", (unsigned long long)p,
         (unsigned long long)min, (unsigned long long)max, idx);
  printf("_UserAmount : %llu ,_UserAmountTakhfif:%llu\n", (unsigned long long)a, (unsigned long long)d);
  if (pay >= CAMPAIGN_AMOUNT_LIMIT) {
    fflush(stdout);
    return CAMPAIGN_AMOUNT_TOO_LONG;
  }
  snprintf(result, CAMPAIGN_RESULT_SIZE, "%012llu", (unsigned long long)pay);
  printf("_FinalAmount : %s ,_RealAmountString:%s\n", result, amount);
  fflush(stdout);
  return 0;
}

int SelectCampaign(void) {
  int count = g_TranObj.nCampaignCount;
  if (count < 0) count = 0;
  if (count > CAMPAIGN_TABLE_SIZE) count = CAMPAIGN_TABLE_SIZE;
  const char* names[CAMPAIGN_TABLE_SIZE];
  for (int i = 0; i < count; ++i) names[i] = _KuzmirCampaign[i].name;
  int line = ListSelectMenu(CAMPAIGN_LIST_TITLE, NULL, names, count, 1, 1, 1);
  return line >= 1 && line <= count ? line : 0;
}
