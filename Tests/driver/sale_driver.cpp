// Kit screen of the sale by identifier: the configured algorithm runs on a
// cleared transaction record, and the record's sale fields are printed.
//   sale-id    GetSaleIdByAlgorithm; RESULT <result> id=<szSaleId> amount=<field 4>
//              account=<szSaleAccount> vas=<bVasHost> fixed=<bFixedSaleId> pay54=<bPayIdAlg54>
#include <string>

#include "SaleDispatcher.h"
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

}  // namespace

KIT_SCREEN("sale-id", SaleId);
