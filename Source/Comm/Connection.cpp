// Opening and closing the link to the host.
#include "Connection.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"

// Starts with no medium, so a close before the first connection shows no waiting message.
CommTxnParams g_CommTxnParams = [] {
  CommTxnParams p;
  memset(&p, 0, sizeof p);
  p.ucMedia = COMMS_MEDIA_NONE;
  return p;
}();
// While this is non-zero, CloseLink treats every close as forced, which takes down GPRS too.
int bIsRelease = 0;

namespace {

// The dial speeds the modem accepts; any other setting dials at 2400.
int DialSpeed(const char* text) {
  // Only an exact match counts: "9600" gives 9600, while "14400" or a text without digits, which
  // atoi reads as 0, gives 2400.
  static const int speeds[] = {1200, 2400, 4800, 7200, 9600};
  int wanted = atoi(text);
  for (int s : speeds) {
    if (s == wanted) return s;
  }
  return 2400;
}

void SetModem(const char* dialSpeed) {
  CommModemParams modem;
  memset(&modem, 0, sizeof modem);
  modem.nWord0 = 1;
  modem.nDialSpeed = DialSpeed(dialSpeed);
  modem.nWord8 = 0;
  modem.nWord12 = 1;
  // The same key that SetMedium builds for "MODEM", so the modem and the connection parameters get
  // one connect time-out.
  modem.nConnectTimeout = GetCfgInt("TRANSACTION.TIMEOUT.CONNECT.MODEM");
  modem.nWord20 = 60;
  modem.nWord24 = 1;
  modem.nWord28 = 97;
  modem.ucByte34 = 14;
  Comms_SetModemParameter(&modem);
}

// The suffix is the name used in the time-out keys, which differs from the media setting: DIAL
// uses MODEM and IP uses ETH. The medium is stored in both the transaction record and the
// connection parameters.
void SetMedium(int medium, const char* suffix) {
  char key[48];
  g_TranObj.nCommType = medium;
  g_CommTxnParams.ucMedia = (uint8_t)medium;
  snprintf(key, sizeof key, "TRANSACTION.TIMEOUT.CONNECT.%s", suffix);
  g_CommTxnParams.nConnectTimeout = (uint32_t)GetCfgInt(key);
  snprintf(key, sizeof key, "TRANSACTION.TIMEOUT.RECEIVE.%s", suffix);
  g_CommTxnParams.nRecvTimeout = (uint32_t)GetCfgInt(key);
}

// Returns 0 without disconnecting for an unforced GPRS close, and ucMedia then still names the
// open medium. In all other cases the result is that of Comms_Disconnect.
int CloseLink(int bForce, int bShowWait) {
  char media[10];
  memset(media, 0, sizeof media);
  GetCfgData("TRANSACTION.MEDIA", media, sizeof media);
  if (bIsRelease) bForce = 1;
  if (strcasecmp(media, "GPRS") == 0) {
    // GPRS stays up between transactions until a failure has occurred.
    if (!bForce) return 0;
  } else if (bShowWait && g_CommTxnParams.ucMedia != COMMS_MEDIA_NONE) {
    UiShowMessage(MSG_WAITING, NULL, NULL, NULL, 0);
  }
  int r = Comms_Disconnect();
  // Cleared whatever the disconnect returned, so a repeated close shows no waiting message.
  g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
  return r;
}

}  // namespace

int FillCommTxnParams(void) {
  char media[12];
  char dialSpeed[12];
  memset(media, 0, sizeof media);
  memset(dialSpeed, 0, sizeof dialSpeed);
  GetCfgData("TRANSACTION.MEDIA", media, sizeof media);
  GetCfgData("TRANSACTION.DIALSPEED", dialSpeed, sizeof dialSpeed);

  int medium = 0;
  if (strcmp(media, "DIAL") == 0) {
    SetModem(dialSpeed);
    medium = COMMS_MEDIA_DIAL;
    SetMedium(medium, "MODEM");
  } else if (strcmp(media, "GPRS") == 0) {
    medium = COMMS_MEDIA_GPRS;
    SetMedium(medium, "GPRS");
  } else if (strcmp(media, "IP") == 0) {
    medium = COMMS_MEDIA_IP;
    SetMedium(medium, "ETH");
  }

  // Transactions and terminal management alike go to the one configured host.
  memset(g_CommTxnParams.szHostIp, 0, sizeof g_CommTxnParams.szHostIp);
  GetCfgData("TMS_ZORVA.HOST.TCP.IP", g_CommTxnParams.szHostIp, sizeof g_CommTxnParams.szHostIp);
  g_CommTxnParams.nHostPort = (uint32_t)GetCfgInt("TMS_ZORVA.HOST.TCP.PORT");

  g_CommTxnParams.ucReserved221 = 0;
  g_CommTxnParams.nMode = 2;
  g_CommTxnParams.bSsl = 0;
  memset(g_CommTxnParams.szKeyName, 0, sizeof g_CommTxnParams.szKeyName);
  if (IsHostSslOn()) {
    g_CommTxnParams.bSsl = 1;
    strcpy(g_CommTxnParams.szKeyName, "tmskey");
  }
  return medium;
}

int IsHostSslOn(void) { return GetCfgChar("ACQS._1.HOST.ETH._1.SSL") == 'Y' ? 1 : 0; }

int ConnectToHost(int bShowWait) {
  int medium = FillCommTxnParams();
  // The picture is drawn only when bShowWait is exactly 1 and the thread flag is 0.
  if (bShowWait == 1 && bIsThreadIsAlive.load() == 0) {
    DispPicture(0, 0, 320, 216, "../images/Msg_Watting.png");
    DispFlip();
  }
  // Only IP passes the caller's choice on as the mode; the other media, and an unknown one, use 1.
  int mode = medium == COMMS_MEDIA_IP ? bShowWait : 1;
  return Comms_Connect(mode, &g_CommTxnParams);
}

int CloseConnection(int bForce) { return CloseLink(bForce, 1); }

// Closes by the same rules as CloseConnection, but leaves the current screen in place.
int CloseConnectionQuiet(int bForce) { return CloseLink(bForce, 0); }
