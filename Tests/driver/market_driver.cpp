// Kit screens of the market and sale-algorithm screens. Each runs on a record
// reset as after a transaction; the card number, where one is needed, comes as
// an argument and is never printed.
//   market-menu                      ManageMarketMenu; RESULT <r> count=<MARKET.COUNT_AMOUNT>
//   market-item WITHOTHER KIND       SelectMarketItem; RESULT <r> amount=<amount> name=<szMarketName>
//                                    campaign=<nCampaignIdx> sheba=<nShebaIdx>
//   market-name MODE WITHOTHER       SelectMarketName; RESULT as market-item
//   market-alg56 WITHOTHER           GetAmount_Market_Alg56; RESULT <r> amount=<field 4> name=<szMarketName>
//   market-amount GET TIP MODE WITHOTHER
//                                    GetMarketAmount; RESULT as market-alg56
//   installment-count                SelectInstallmentCount; RESULT <r> inst=<szInstallment>
//   installment-id COUNT             szInstallment := COUNT, GetInstallmentId; RESULT as installment-count
//   talvek-plan AMOUNT               field 4 := AMOUNT, GetTalvekDarouPlan; RESULT <r> inst=<szInstallment>
//                                    plan=<bInstallmentPlan> count=<g_Talvek_Darou count>
//   amount-by-bin CARD               SelectAmountByCardBin; RESULT <r> amount=<field 4>
//   bin-discount CARD AMOUNT         field 4 := AMOUNT, ApplyCardBinDiscount; RESULT <r> amount=<field 4>
//                                    orig=<szOrigAmount>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "MarketScreens.h"
#include "TranObj.h"
#include "config.h"
#include "kit_driver.h"

namespace {

int Arg(const std::vector<std::string>& a, size_t i, int fallback) {
  return i < a.size() ? atoi(a[i].c_str()) : fallback;
}

void FreshRecord() {
  ClearTranObjects();
  ResetTranObj();
}

void SetCard(const std::vector<std::string>& a, size_t i) {
  if (i < a.size()) snprintf(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan, "%s", a[i].c_str());
}

void SetField4(const std::vector<std::string>& a, size_t i) {
  if (i < a.size()) snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "%s", a[i].c_str());
}

std::string ListState(const char* amount) {
  return std::string("amount=") + amount + " name=" + g_TranObj.szMarketName +
         " campaign=" + std::to_string(g_TranObj.nCampaignIdx) + " sheba=" + std::to_string(g_TranObj.nShebaIdx);
}

std::string AmountState() {
  return std::string("amount=") + g_TranObj.IsoFields.szAmount + " name=" + g_TranObj.szMarketName;
}

std::string InstallmentState() { return std::string("inst=") + g_TranObj.szInstallment; }

KitScreenResult MarketMenu(const std::vector<std::string>&) {
  FreshRecord();
  int r = ManageMarketMenu();
  char count[16] = {0};
  GetCfgData("MARKET.COUNT_AMOUNT", count, sizeof count);
  return {r, std::string("count=") + count};
}

KitScreenResult MarketItem(const std::vector<std::string>& a) {
  FreshRecord();
  char amount[24] = {0};
  int r = SelectMarketItem(amount, Arg(a, 0, 0), Arg(a, 1, 1));
  return {r, ListState(amount)};
}

KitScreenResult MarketName(const std::vector<std::string>& a) {
  FreshRecord();
  char amount[24] = {0};
  int r = SelectMarketName(amount, Arg(a, 0, 0), Arg(a, 1, 0));
  return {r, ListState(amount)};
}

KitScreenResult MarketAlg56(const std::vector<std::string>& a) {
  FreshRecord();
  int r = GetAmount_Market_Alg56(Arg(a, 0, 0));
  return {r, AmountState()};
}

KitScreenResult MarketAmount(const std::vector<std::string>& a) {
  FreshRecord();
  int r = GetMarketAmount(Arg(a, 0, 1), Arg(a, 1, 0), Arg(a, 2, 0), Arg(a, 3, 0));
  return {r, AmountState()};
}

KitScreenResult InstallmentCount(const std::vector<std::string>&) {
  FreshRecord();
  int r = SelectInstallmentCount();
  return {r, InstallmentState()};
}

KitScreenResult InstallmentId(const std::vector<std::string>& a) {
  FreshRecord();
  if (!a.empty()) snprintf(g_TranObj.szInstallment, sizeof g_TranObj.szInstallment, "%s", a[0].c_str());
  int r = GetInstallmentId();
  return {r, InstallmentState()};
}

KitScreenResult TalvekPlan(const std::vector<std::string>& a) {
  FreshRecord();
  SetField4(a, 0);
  int r = GetTalvekDarouPlan();
  return {r, InstallmentState() + " plan=" + std::to_string(g_TranObj.bInstallmentPlan) +
                 " count=" + std::to_string(g_Talvek_Darou.count)};
}

KitScreenResult AmountByBin(const std::vector<std::string>& a) {
  FreshRecord();
  SetCard(a, 0);
  int r = SelectAmountByCardBin();
  return {r, std::string("amount=") + g_TranObj.IsoFields.szAmount};
}

KitScreenResult BinDiscount(const std::vector<std::string>& a) {
  FreshRecord();
  SetCard(a, 0);
  SetField4(a, 1);
  int r = ApplyCardBinDiscount();
  return {r, std::string("amount=") + g_TranObj.IsoFields.szAmount + " orig=" + g_TranObj.szOrigAmount};
}

}  // namespace

KIT_SCREEN("market-menu", MarketMenu);
KIT_SCREEN("market-item", MarketItem);
KIT_SCREEN("market-name", MarketName);
KIT_SCREEN("market-alg56", MarketAlg56);
KIT_SCREEN("market-amount", MarketAmount);
KIT_SCREEN("installment-count", InstallmentCount);
KIT_SCREEN("installment-id", InstallmentId);
KIT_SCREEN("talvek-plan", TalvekPlan);
KIT_SCREEN("amount-by-bin", AmountByBin);
KIT_SCREEN("bin-discount", BinDiscount);
