// Kit entries of the QR and club flows and their choosers, each run on a cleared
// transaction record:
//   KuzmirFlow [card]    with "card" the documented test card read first (PAN and
//                        track 2 in the record); KuzmirFlow.
//                        RESULT <result> kept=<non-zero bytes left in the kept card>
//   QrPurchase           RESULT <result>
//   MakeQrPaymentLink    RESULT <result> amount=<field 4> stan=<TRANSACTION.STAN>
//   QrMenu, KuzmirMenu   RESULT <choice>
#include <string.h>

#include <string>

#include "QrClubFlows.h"
#include "QrClubMenus.h"
#include "TranObj.h"
#include "config.h"
#include "kit_driver.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2[] = "6037991234567890=2712101";

int NonZeroBytes(const char* p, size_t n) {
  int count = 0;
  for (size_t i = 0; i < n; ++i) count += p[i] != 0;
  return count;
}

KitScreenResult Kuzmir(const std::vector<std::string>& args) {
  ClearTranObjects();
  if (!args.empty() && args[0] == "card") {
    strcpy(g_TranObj.IsoFields.szPan, kPan);
    strcpy(g_TranObj.IsoFields.szTrack2, kTrack2);
    g_TranObj.AcqNo = 1;
    g_TranObj.nCardRead = 1;
  }
  int result = KuzmirFlow();
  int kept = NonZeroBytes(m_szTempTrack2, sizeof m_szTempTrack2) + NonZeroBytes(m_szTempPan, sizeof m_szTempPan);
  return {result, "kept=" + std::to_string(kept)};
}

KitScreenResult Qr(const std::vector<std::string>&) {
  ClearTranObjects();
  return {QrPurchase(), ""};
}

KitScreenResult Link(const std::vector<std::string>&) {
  ClearTranObjects();
  int result = MakeQrPaymentLink();
  char stan[8] = {0};
  GetCfgData("TRANSACTION.STAN", stan, sizeof stan);
  return {result, std::string("amount=") + g_TranObj.IsoFields.szAmount + " stan=" + stan};
}

template <int (*Menu)(void)>
KitScreenResult Chooser(const std::vector<std::string>&) {
  return {Menu(), ""};
}

}  // namespace

KIT_SCREEN("KuzmirFlow", Kuzmir);
KIT_SCREEN("QrPurchase", Qr);
KIT_SCREEN("MakeQrPaymentLink", Link);
KIT_SCREEN("QrMenu", Chooser<QrMenu>);
KIT_SCREEN("KuzmirMenu", Chooser<KuzmirMenu>);
