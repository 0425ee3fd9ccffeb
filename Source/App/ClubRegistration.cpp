// The sports club's services: registration, whose fee is charged with the club's
// provisioned block in place of a PIN (see EnterPIN), and the balance, which asks
// the purchase amount.
#include <stdio.h>

#include "AmountEntries.h"
#include "InputScreens.h"
#include "OrgSaleScreens.h"
#include "OrgSaleSteps.h"
#include "TranObj.h"

#define CLUB_TITLE "باشگاه سپیدرود"
#define NATIONAL_CODE_DIGITS 10
#define MOBILE_DIGITS 11
#define REGISTRATION_FEE "10000"

static const char* const kClubServices[] = {"ثبت نام", "موجودی", "خرید"};

int ClubRegistration(void) {
  int service = OrgListChoice(CLUB_TITLE, kClubServices, 3, NULL);
  if (service == 1) {
    char code[NATIONAL_CODE_DIGITS + 1], mobile[MOBILE_DIGITS + 1];
    int r = OrgEntry(CLUB_TITLE, "کد ملی", NATIONAL_CODE_DIGITS, NATIONAL_CODE_DIGITS, code);
    if (r != ENTRY_OK) return r;
    r = OrgEntry(CLUB_TITLE, "شماره موبایل", MOBILE_DIGITS, MOBILE_DIGITS, mobile);
    if (r != ENTRY_OK) return r;
    g_TranObj.nClubOp = 1;
    StoreOrgAmount(REGISTRATION_FEE);
    snprintf(g_TranObj.szClubMember, sizeof g_TranObj.szClubMember, "%s|%s", code, mobile);
    g_TranObj.bClubSale = 1;
    return 1;
  }
  if (service == 2) {
    g_TranObj.nClubOp = 2;
    g_TranObj.bClubSale = 1;
    return GetPurchaseAmount(1, 0) == 0 ? 1 : 0;
  }
  g_TranObj.bClubSale = 0;
  return 0;
}

int SelectClubService(void) {
  OrgListChoice(CLUB_TITLE, kClubServices, 3, NULL);
  return 1;
}
