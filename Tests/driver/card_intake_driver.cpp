// Kit screens of the card intake, with the card reader open:
//   card-wait SECONDS   WaitCardSwipeEx(1, SECONDS); RESULT its result and
//                       "acq=N issuer=NAME counter=K read=R" (never card data)
//   idle-wait           IdleWaitInput; RESULT its result and the same text
#include <stdlib.h>

#include <string>

#include "CardIntake.h"
#include "TranObj.h"
#include "kit_driver.h"
#include "mag.h"

namespace {

std::string CardState() {
  return "acq=" + std::to_string(g_TranObj.AcqNo) + " issuer=" + g_TranObj.szIssuerName +
         " counter=" + std::to_string(m_CounterOfResetMagnet) + " read=" + std::to_string(g_TranObj.nCardRead);
}

KitScreenResult CardWait(const std::vector<std::string>& a) {
  magOpen();
  ClearTranObjects();
  int r = WaitCardSwipeEx(1, a.empty() ? 30 : atoi(a[0].c_str()));
  return {r, CardState()};
}

KitScreenResult IdleWait(const std::vector<std::string>&) {
  magOpen();
  ClearTranObjects();
  int r = IdleWaitInput();
  return {r, CardState()};
}

}  // namespace

KIT_SCREEN("card-wait", CardWait);
KIT_SCREEN("idle-wait", IdleWait);
