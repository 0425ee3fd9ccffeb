// Kit screens of the sale by identifier: the configured algorithm runs on a
// cleared transaction record, and the record's sale fields are printed; and one
// identifier check run by name on the texts given.
//   sale-id        GetSaleIdByAlgorithm; RESULT <result> id=<szSaleId> amount=<field 4>
//                  account=<szSaleAccount> vas=<bVasHost> fixed=<bFixedSaleId> pay54=<bPayIdAlg54>
//   sale-id-check  CHECK TEXT [SECOND] [amount=FIELD4] [merchant=N]: the check named
//                  (e.g. CheckSaleIdAlg44, IsNationalCodeValid, CheckPayIdAlg38 PAYMENT BILL,
//                  CheckSaleIdAlg1Data TEXT DATA10, IsSaleIdStillValid) on TEXT; field 4 and
//                  nMerchantIndex of the cleared record as given;
//                  RESULT <result> <TEXT as the check left it>; -1 for an unknown check
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SaleDispatcher.h"
#include "SaleIdChecks.h"
#include "TranObj.h"
#include "kit_driver.h"

namespace {

KitScreenResult SaleId(const std::vector<std::string>&) {
  ClearTranObjects();
  int result = GetSaleIdByAlgorithm();
  const TranObj& t = g_TranObj;
  std::string text = std::string("id=") + t.szSaleId + " amount=" + t.IsoFields.szAmount +
                     " account=" + t.szSaleAccount + " vas=" + std::to_string(t.bVasHost) +
                     " fixed=" + std::to_string(t.bFixedSaleId) + " pay54=" + std::to_string(t.bPayIdAlg54);
  return {result, text};
}

struct TextCheck {
  const char* name;
  int (*check)(char*);
};
struct ConstCheck {
  const char* name;
  int (*check)(const char*);
};
struct PairCheck {
  const char* name;
  int (*check)(const char*, const char*);
};

int Alg1Data(char* text, const char* data) { return CheckSaleIdAlg1Data(text, data); }
int Alg53(char* text, const char* account) { return CheckSaleIdAlg53(text, account); }
struct PaddingPairCheck {
  const char* name;
  int (*check)(char*, const char*);
};

const TextCheck kTextChecks[] = {
    {"CheckSaleIdAlg1", CheckSaleIdAlg1},   {"CheckSaleIdAlg2", CheckSaleIdAlg2},
    {"CheckSaleIdAlg3", CheckSaleIdAlg3},   {"CheckSaleIdAlg4", CheckSaleIdAlg4},
    {"CheckSaleIdAlg5", CheckSaleIdAlg5},   {"CheckSaleIdAlg6", CheckSaleIdAlg6},
    {"CheckSaleIdAlg7", CheckSaleIdAlg7},   {"CheckSaleIdAlg10", CheckSaleIdAlg10},
    {"CheckSaleIdAlg11", CheckSaleIdAlg11}, {"CheckSaleIdAlg12", CheckSaleIdAlg12},
    {"CheckSaleIdAlg17", CheckSaleIdAlg17}, {"CheckSaleIdAlg28", CheckSaleIdAlg28},
    {"CheckSaleIdAlg31", CheckSaleIdAlg31}, {"CheckSaleIdAlg32", CheckSaleIdAlg32},
    {"CheckSaleIdAlg33", CheckSaleIdAlg33}, {"CheckSaleIdAlg35", CheckSaleIdAlg35},
    {"CheckSaleIdAlg37", CheckSaleIdAlg37}, {"CheckSaleIdAlg39", CheckSaleIdAlg39},
    {"CheckSaleIdAlg42", CheckSaleIdAlg42}, {"CheckSaleIdAlg44", CheckSaleIdAlg44},
};
const ConstCheck kConstChecks[] = {
    {"IsNationalCodeValid", IsNationalCodeValid}, {"IsSaleIdInFixedList", IsSaleIdInFixedList},
    {"CheckBillIdAlg51", CheckBillIdAlg51},       {"CheckBillIdAlg38", CheckBillIdAlg38},
    {"CheckBillIdAlg54", CheckBillIdAlg54},       {"IsSaleIdStillValid", IsSaleIdStillValid},
    {"SaleIdYearDigit", SaleIdYearDigit},         {"SaleIdDayOfYear", SaleIdDayOfYear},
};
const PairCheck kPairChecks[] = {{"CheckPayIdAlg38", CheckPayIdAlg38}, {"CheckPayIdAlg54", CheckPayIdAlg54}};
const PaddingPairCheck kPaddingPairChecks[] = {{"CheckSaleIdAlg1Data", Alg1Data}, {"CheckSaleIdAlg53", Alg53}};

KitScreenResult SaleIdCheck(const std::vector<std::string>& args) {
  ClearTranObjects();
  std::vector<std::string> texts;
  for (const std::string& a : args) {
    if (a.rfind("amount=", 0) == 0)
      snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "%s", a.c_str() + 7);
    else if (a.rfind("merchant=", 0) == 0)
      g_TranObj.nMerchantIndex = atoi(a.c_str() + 9);
    else
      texts.push_back(a);
  }
  if (texts.empty()) return {-1, "no check named"};
  const std::string& name = texts[0];
  // The text in a buffer as large as szSaleId, as the dispatcher passes it.
  char text[sizeof g_TranObj.szSaleId] = {};
  snprintf(text, sizeof text, "%s", texts.size() > 1 ? texts[1].c_str() : "");
  const char* second = texts.size() > 2 ? texts[2].c_str() : "";
  int result = -1;
  for (const TextCheck& c : kTextChecks)
    if (name == c.name) result = c.check(text);
  for (const ConstCheck& c : kConstChecks)
    if (name == c.name) result = c.check(text);
  for (const PairCheck& c : kPairChecks)
    if (name == c.name) result = c.check(text, second);
  for (const PaddingPairCheck& c : kPaddingPairChecks)
    if (name == c.name) result = c.check(text, second);
  if (name == "IsSaleIdCheckDigitOk") {
    snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%s", text);
    result = IsSaleIdCheckDigitOk();
  }
  return {result, text};
}

}  // namespace

KIT_SCREEN("sale-id", SaleId);
KIT_SCREEN("sale-id-check", SaleIdCheck);
