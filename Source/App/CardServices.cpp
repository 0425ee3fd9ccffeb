// The bank's card services: which service a card may take.
#include <stdio.h>
#include <string.h>

#include "MarketScreens.h"
#include "MessageScreens.h"
#include "OrgSaleScreens.h"
#include "OrgSaleSteps.h"
#include "SaleHostChoice.h"
#include "TranObj.h"
#include "config.h"

#define STORE_NAME_SIZE 100
#define REFUSED_MS 1000

static void TakeStoreName(void) {
  char name[STORE_NAME_SIZE];
  memset(name, 0, sizeof name);
  GetCfgData("RECEIPT.HEADER.LN1", name, sizeof name);
  snprintf(g_TranObj.szStoreName, sizeof g_TranObj.szStoreName, "%s", name);
}

static int RefuseCard(void) {
  UiShowMessage(MSG_ERROR, "خرید سپه", "کارت غیر مجاز", NULL, REFUSED_MS);
  return 22;
}

int SelectSepahService(void) {
  static const char* const kServices[] = {"بهین کارت", "کالا گستر پارسیس"};
  static int last = 1;
  int line = OrgListChoice("نوع خدمات را انتخاب کنید", kServices, 2, &last);
  if (line < 1) return 0;
  if (line == 1) {
    printf("Beh6 ");
    if (!IsSepahServiceCard()) return RefuseCard();
    SetSepahCardIds();
    g_TranObj.TransType = TRANS_PURCHASE_BY_ID;
    TakeStoreName();
    return 1;
  }
  printf("Beh5 ");
  if (IsSepahServiceCard()) return RefuseCard();
  TakeStoreName();
  StoreOrgAmount("000000000000");
  return 1;
}
