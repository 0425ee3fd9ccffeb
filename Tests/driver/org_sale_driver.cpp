// Kit screens of the organisation sale data screens: each runs on a cleared
// transaction record set up from its arguments, then prints what the record
// holds.
//   org-religious | org-dairy | org-toll | org-guild | org-sepah | org-insurance |
//   org-shrine | org-club | org-club-menu | org-multi-merchant | org-merchant-alg
//   [merchant=N] [pan=DIGITS] [alg=N] (org-merchant-alg: GetSaleIdMultiMerchant(N))
//   RESULT <result> id=<szSaleId> amount=<field 4> org=<szOrgSaleData>
//          club=<szClubMember> clubSale=<bClubSale> clubOp=<nClubOp>
//          shrinePre=<bShrinePrePurchase> type=<TransType> store=<szStoreName>
//          tid=<field 41> mid=<field 42>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "OrgSaleScreens.h"
#include "TranObj.h"
#include "kit_driver.h"

namespace {

std::string Arg(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& a : args)
    if (a.compare(0, name.size() + 1, name + "=") == 0) return a.substr(name.size() + 1);
  return "";
}

void Prepare(const std::vector<std::string>& args) {
  ClearTranObjects();
  g_TranObj.AcqNo = 1;  // as the card intake leaves it for the provisioned cards
  g_TranObj.nMerchantIndex = atoi(Arg(args, "merchant").c_str());
  std::string pan = Arg(args, "pan");
  snprintf(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan, "%s", pan.c_str());
}

KitScreenResult Report(int result) {
  const TranObj& t = g_TranObj;
  std::string text = std::string("id=") + t.szSaleId + " amount=" + t.IsoFields.szAmount + " org=" + t.szOrgSaleData +
                     " club=" + t.szClubMember + " clubSale=" + std::to_string(t.bClubSale) +
                     " clubOp=" + std::to_string(t.nClubOp) + " shrinePre=" + std::to_string(t.bShrinePrePurchase) +
                     " type=" + std::to_string(t.TransType) + " store=" + t.szStoreName +
                     " tid=" + t.IsoFields.szTermId + " mid=" + t.IsoFields.szMerchantId;
  return {result, text};
}

template <int (*Screen)(void)>
KitScreenResult Run(const std::vector<std::string>& args) {
  Prepare(args);
  return Report(Screen());
}
KitScreenResult MerchantAlg(const std::vector<std::string>& args) {
  Prepare(args);
  return Report(GetSaleIdMultiMerchant(atoi(Arg(args, "alg").c_str())));
}

}  // namespace

KIT_SCREEN("org-religious", Run<GetReligiousPaymentSaleId>);
KIT_SCREEN("org-dairy", Run<GetDairyPurchaseData>);
KIT_SCREEN("org-toll", Run<GetFreewayTollAmount>);
KIT_SCREEN("org-guild", Run<SelectGuildPaymentId>);
KIT_SCREEN("org-sepah", Run<SelectSepahService>);
KIT_SCREEN("org-insurance", Run<GetInsuranceSaleId>);
KIT_SCREEN("org-shrine", Run<SelectShrinePlot>);
KIT_SCREEN("org-club", Run<ClubRegistration>);
KIT_SCREEN("org-club-menu", Run<SelectClubService>);
KIT_SCREEN("org-multi-merchant", Run<LoadMultiMerchantSaleIds>);
KIT_SCREEN("org-merchant-alg", MerchantAlg);
