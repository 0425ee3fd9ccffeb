// Kit screens of the purchase amount entries and the merchant choosers, each on
// a cleared transaction record:
//   purchase-amount ASK TIP [type=N] [qr=1] [campaign=KIND:PERCENT:MIN:MAX]
//                   GetPurchaseAmount(ASK, TIP); a campaign given fills the first
//                   record of the campaign table and chooses it
//   sale-amount-tip ASK TIP [type=N]   GetSaleAmountTip(ASK, TIP)
//                   both: RESULT <result> amount=<field 4> tip=<tip> typed=<typed>
//                   net=<net> tashim=<bTashim> share=<nTashimIdx>
//   iranian-amount  GetIranianPurchaseAmount; RESULT <result> amount=<the 10 digits>
//   tashim-share    SelectTashimShare; RESULT <result> share=<nTashimIdx>
//   sale-id-fix     SaleIDFixMenu; RESULT <result> id=<the name copied>
//   active-account  SelectActiveAccount; RESULT <result> index=<nMerchantIndex>
//                   tid=<field 41> mid=<field 42> name=<szStoreName>
//   sepah-merchant N  ConfirmSepahMerchant(N); RESULT <result> tid=<field 41> mid=<field 42>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "AmountEntries.h"
#include "CampaignTable.h"
#include "MerchantSelect.h"
#include "TranObj.h"
#include "kit_driver.h"

namespace {

int Arg(const std::vector<std::string>& a, size_t i, int fallback) {
  return i < a.size() ? atoi(a[i].c_str()) : fallback;
}

// The key=value options after the positional arguments.
void ApplyOptions(const std::vector<std::string>& a, size_t from) {
  for (size_t i = from; i < a.size(); ++i) {
    const std::string& o = a[i];
    if (o.rfind("type=", 0) == 0) {
      g_TranObj.TransType = atoi(o.c_str() + 5);
    } else if (o.rfind("qr=", 0) == 0) {
      g_TranObj.bQrSale = static_cast<uint8_t>(atoi(o.c_str() + 3));
    } else if (o.rfind("campaign=", 0) == 0) {
      // KIND:PERCENT:MIN:MAX
      std::string v = o.substr(9);
      std::string part[4];
      for (int k = 0, at = 0; k < 4; ++k) {
        size_t colon = v.find(':', at);
        part[k] = v.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        at = colon == std::string::npos ? static_cast<int>(v.size()) : static_cast<int>(colon) + 1;
      }
      memset(_KuzmirCampaign, 0, sizeof _KuzmirCampaign);
      CampaignRecord& c = _KuzmirCampaign[0];
      c.kind = part[0].empty() ? 0 : part[0][0];
      snprintf(c.percent, sizeof c.percent, "%s", part[1].c_str());
      snprintf(c.minimum, sizeof c.minimum, "%s", part[2].c_str());
      snprintf(c.maximum, sizeof c.maximum, "%s", part[3].c_str());
      g_TranObj.nCampaignCount = 1;
      g_TranObj.nCampaignIdx = 0;
    }
  }
}

std::string AmountState() {
  const TranObj& t = g_TranObj;
  return std::string("amount=") + t.IsoFields.szAmount + " tip=" + t.szTipAmount + " typed=" + t.szTypedAmount +
         " net=" + t.szNetAmount + " tashim=" + std::to_string(t.bTashim) + " share=" + std::to_string(t.nTashimIdx);
}

KitScreenResult PurchaseAmount(const std::vector<std::string>& a) {
  ClearTranObjects();
  ApplyOptions(a, 2);
  int r = GetPurchaseAmount(Arg(a, 0, 1), Arg(a, 1, 0));
  return {r, AmountState()};
}

KitScreenResult SaleAmountTip(const std::vector<std::string>& a) {
  ClearTranObjects();
  ApplyOptions(a, 2);
  int r = GetSaleAmountTip(Arg(a, 0, 1), Arg(a, 1, 0));
  return {r, AmountState()};
}

KitScreenResult IranianAmount(const std::vector<std::string>&) {
  ClearTranObjects();
  char dst[IRANIAN_AMOUNT_SIZE] = "";
  int r = GetIranianPurchaseAmount(dst);
  return {r, std::string("amount=") + dst};
}

KitScreenResult TashimShare(const std::vector<std::string>&) {
  ClearTranObjects();
  int r = SelectTashimShare();
  return {r, "share=" + std::to_string(g_TranObj.nTashimIdx)};
}

KitScreenResult SaleIdFix(const std::vector<std::string>&) {
  ClearTranObjects();
  char dst[SALE_ID_NAME_SIZE] = "";
  int r = SaleIDFixMenu(dst);
  return {r, std::string("id=") + dst};
}

KitScreenResult ActiveAccount(const std::vector<std::string>&) {
  ClearTranObjects();
  int r = SelectActiveAccount();
  const TranObj& t = g_TranObj;
  return {r, "index=" + std::to_string(t.nMerchantIndex) + " tid=" + t.IsoFields.szTermId +
                 " mid=" + t.IsoFields.szMerchantId + " name=" + t.szStoreName};
}

KitScreenResult SepahMerchant(const std::vector<std::string>& a) {
  ClearTranObjects();
  int r = ConfirmSepahMerchant(Arg(a, 0, 1));
  return {r, std::string("tid=") + g_TranObj.IsoFields.szTermId + " mid=" + g_TranObj.IsoFields.szMerchantId};
}

}  // namespace

KIT_SCREEN("purchase-amount", PurchaseAmount);
KIT_SCREEN("sale-amount-tip", SaleAmountTip);
KIT_SCREEN("iranian-amount", IranianAmount);
KIT_SCREEN("tashim-share", TashimShare);
KIT_SCREEN("sale-id-fix", SaleIdFix);
KIT_SCREEN("active-account", ActiveAccount);
KIT_SCREEN("sepah-merchant", SepahMerchant);
