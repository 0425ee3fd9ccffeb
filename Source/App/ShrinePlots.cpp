// The shrine's grave plots: a plot bought now or in advance, by area at the
// shrine's fixed price or at an amount the customer types, or the replacement of
// a gravestone at its fixed price.
#include <stddef.h>

#include "AmountEntries.h"
#include "OrgSaleScreens.h"
#include "OrgSaleSteps.h"
#include "TranObj.h"

#define SHRINE_TITLE "آستان قدس رضوی"
#define OTHER_AMOUNT "سایر مبالغ"

typedef struct ShrineArea {
  const char* name;
  const char* amount;  // NULL: the customer types it
} ShrineArea;

static const ShrineArea kPurchase[] = {
    {"صحن جمهوری اسلامی", "1500000000"},
    {"صحن قدس", "1500000000"},
    {"محوطه باغ اول خواجه ربیع", "220000000"},
    {"محوطه باغ دوم خواجه ربیع", "150000000"},
    {"غرفات باغ دوم خواجه ربیع", "200000000"},
    {"حجرات باغ دوم خواجه ربیع", "220000000"},
    {OTHER_AMOUNT, NULL},
};
static const ShrineArea kPrePurchase[] = {
    {"صحن جمهوری اسلامی", "1500000000"},       {"صحن قدس", "1500000000"},
    {"محوطه باغ اول خواجه ربیع", "264000000"}, {"غرفات باغ دوم خواجه ربیع", "240000000"},
    {"حجرات باغ دوم خواجه ربیع", "264000000"}, {OTHER_AMOUNT, NULL},
};
#define PURCHASE_AREAS ((int)(sizeof kPurchase / sizeof kPurchase[0]))
#define PRE_PURCHASE_AREAS ((int)(sizeof kPrePurchase / sizeof kPrePurchase[0]))

static const ShrineArea* Areas(int* count) {
  *count = g_TranObj.bShrinePrePurchase ? PRE_PURCHASE_AREAS : PURCHASE_AREAS;
  return g_TranObj.bShrinePrePurchase ? kPrePurchase : kPurchase;
}

const char* GetShrineAreaName(int line) {
  int count;
  const ShrineArea* areas = Areas(&count);
  return line >= 1 && line <= count ? areas[line - 1].name : "";
}

int SelectShrinePlot(void) {
  static const char* const kServices[] = {"خرید قبر جا", "پیش خرید قبر جا", "تعویض سنگ قبر"};
  int service = OrgListChoice(SHRINE_TITLE, kServices, 3, NULL);
  if (service < 1) return 0;
  if (service == 3) return StoreOrgAmount("3100000");
  g_TranObj.bShrinePrePurchase = service == 2;
  int count;
  const ShrineArea* areas = Areas(&count);
  const char* names[PURCHASE_AREAS];
  for (int i = 0; i < count; i++) names[i] = areas[i].name;
  int line = OrgListChoice(SHRINE_TITLE, names, count, NULL);
  if (line < 1) return 0;
  if (areas[line - 1].amount != NULL) return StoreOrgAmount(areas[line - 1].amount);
  return GetPurchaseAmount(1, 0) == 0 ? 1 : 0;
}
