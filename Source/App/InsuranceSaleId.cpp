// The insurer's policy identifiers: by kind, checked as the insurer's own or
// against its organisation code.
#include <stdio.h>

#include "InputScreens.h"
#include "OrgSaleScreens.h"
#include "OrgSaleSteps.h"
#include "SaleIdChecks.h"
#include "TranObj.h"

#define SALE_TITLE "شناسه خرید"
#define SALE_PROMPT "لطفا شناسه را وارد کنید"
#define POLICY_DIGITS 17
// The insurer's organisation codes of its instalment and group-card policies.
#define INSTALMENT_ORG_CODE "8302801112"
#define GROUP_CARD_ORG_CODE "8302801304"

int GetInsuranceSaleId(void) {
  static const char* const kKinds[] = {"اتومبیل", "سایر بیمه نامه ها",    "اقساطی",
                                       "زندگی",   "انفرادی کارت اعتباری", "گروهی کارت اعتباری"};
  static int last = 1;
  int kind = OrgListChoice("بیمه ملت", kKinds, 6, &last);
  if (kind < 1) return 0;
  char entry[POLICY_DIGITS + 1];
  if (OrgEntry(SALE_TITLE, SALE_PROMPT, 1, POLICY_DIGITS, entry) != ENTRY_OK) return 0;
  snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%s", entry);
  // The instalment and group-card policies are checked against the insurer's
  // code, handed to the check: the organisation data in the configuration is
  // the table this screen may have been reached through, and stays as it is.
  if (kind == 3)
    return CheckSaleIdAlg1Data(g_TranObj.szSaleId, INSTALMENT_ORG_CODE) && IsSaleIdStillValid(g_TranObj.szSaleId);
  if (kind == 6) return CheckSaleIdAlg1Data(g_TranObj.szSaleId, GROUP_CARD_ORG_CODE);
  return CheckSaleIdAlg5(g_TranObj.szSaleId);
}
