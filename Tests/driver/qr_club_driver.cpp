// Kit entries of the QR and club choosers:
//   QrMenu, KuzmirMenu   RESULT <choice>
#include "QrClubMenus.h"
#include "kit_driver.h"

namespace {

template <int (*Menu)(void)>
KitScreenResult Chooser(const std::vector<std::string>&) {
  return {Menu(), ""};
}

}  // namespace

KIT_SCREEN("QrMenu", Chooser<QrMenu>);
KIT_SCREEN("KuzmirMenu", Chooser<KuzmirMenu>);
