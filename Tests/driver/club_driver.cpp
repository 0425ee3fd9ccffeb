// Kit screens of the club campaigns. Each fills the campaign table from a
// campaign list text (the reply's field 48) as the campaign request does, and
// the club screens start from the record as the club flow hands it over: a
// test card kept aside, the record reset (result "-3"), the campaigns kept.
// The club screens ask the PIN: working keys are injected first (hostsim) when
// the terminal has none.
//   club-campaigns FIELD48                 SelectCampaign; RESULT <line> count=<n>
//   club-balance FIELD48 LINE [CODE [AMOUNT]]
//                                          KuzmirBalance(LINE) with result CODE and
//                                          field 4 AMOUNT in the record
//   club-purchase FIELD48 LINE [CODE [MTI]]
//                                          KuzmirPurchase(LINE) with result CODE and
//                                          message type MTI in the record
//   both: RESULT <result> type=<TransType> idx=<nCampaignIdx> amount=<field 4>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ClubCampaigns.h"
#include "MasterKeys.h"
#include "PinBlock.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "kit_driver.h"

namespace {

// The card the club flow keeps aside: a test card of the default provisioning.
const char kTestPan[] = "6037991234567890";
const char kTestTrack2[] = "6037991234567890=2512101";

std::string Arg(const std::vector<std::string>& args, size_t i) { return i < args.size() ? args[i] : ""; }

void Fill(const std::vector<std::string>& args) {
  ClearTranObjects();
  _FillCampaignStructure(Arg(args, 0).c_str());
}

// The record as the club flow hands it to a club screen; the code and field
// (4 or 0), when given, stand for what an exchange left in it.
void Handover(const std::vector<std::string>& args, char* field, size_t size) {
  Fill(args);
  int count = g_TranObj.nCampaignCount;
  strcpy(m_szTempPan, kTestPan);
  strcpy(m_szTempTrack2, kTestTrack2);
  ResetTranObj();
  g_TranObj.nCampaignCount = count;
  std::string code = Arg(args, 2);
  if (code.size() == 2) memcpy(g_TranObj.szResultCode, code.data(), 2);
  std::string value = Arg(args, 3);
  if (!value.empty()) snprintf(field, size, "%s", value.c_str());
}

std::string Outcome() {
  return "type=" + std::to_string(g_TranObj.TransType) + " idx=" + std::to_string(g_TranObj.nCampaignIdx) +
         " amount=" + g_TranObj.IsoFields.szAmount;
}

KitScreenResult Campaigns(const std::vector<std::string>& args) {
  Fill(args);
  int line = SelectCampaign();
  return {line, "count=" + std::to_string(g_TranObj.nCampaignCount)};
}

KitScreenResult Balance(const std::vector<std::string>& args) {
  if (!EnsureWorkingKeys()) return {-1, "no working keys"};
  Handover(args, g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount);
  int result = KuzmirBalance(atoi(Arg(args, 1).c_str()));
  return {result, Outcome()};
}

KitScreenResult Purchase(const std::vector<std::string>& args) {
  if (!EnsureWorkingKeys()) return {-1, "no working keys"};
  Handover(args, g_TranObj.IsoFields.szMsgCode, sizeof g_TranObj.IsoFields.szMsgCode);
  int result = KuzmirPurchase(atoi(Arg(args, 1).c_str()));
  return {result, Outcome()};
}

}  // namespace

KIT_SCREEN("club-campaigns", Campaigns);
KIT_SCREEN("club-balance", Balance);
KIT_SCREEN("club-purchase", Purchase);
