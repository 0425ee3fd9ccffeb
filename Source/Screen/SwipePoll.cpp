// Swipe poll: the reader's card into the transaction record and its issuer.
#include "SwipePoll.h"

#include <string.h>

#include "CardIntake.h"
#include "CardTracks.h"
#include "MessageScreens.h"
#include "TranObj.h"
#include "mag.h"
#include "sys.h"

#define SWIPE_POLL_MS 20
#define CARD_ERROR_WAIT_MS 1000

int MagPollSwipe(void) {
  if (!magSwiped()) {
    sysDelayMs(SWIPE_POLL_MS);
    return 22;
  }
  if (MagReadToTranObj() == 12) {
    UiShowMessage(MSG_ERROR_CARD, NULL, NULL, NULL, CARD_ERROR_WAIT_MS);
    return 12;
  }
  int result = (unsigned char)ResolveCardIssuer(g_TranObj.IsoFields.szPan);
  if (result != 0) {
    // A card that is not accepted never goes on with the transaction.
    IsoFieldBuffers* f = &g_TranObj.IsoFields;
    explicit_bzero(f->szTrack2, sizeof f->szTrack2);
    explicit_bzero(f->szPan, sizeof f->szPan);
    g_TranObj.nCardRead = 0;
  }
  return result;
}
