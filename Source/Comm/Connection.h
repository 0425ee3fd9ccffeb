// The link to the host: fills the connection record from the configuration,
// connects through the platform communication layer and closes the link (a GPRS
// link stays up between transactions until a failure has occurred).
#pragma once

#include "comms.h"

// The connection record handed to Comms_Connect; ucMedia COMMS_MEDIA_NONE while
// no link is open.
extern CommTxnParams g_CommTxnParams;
// 1 once an exchange has failed (or the idle loop asked for it): from then on
// every close drops a GPRS link too.
extern int bIsRelease;

// Fills g_CommTxnParams (and g_TranObj.nCommType) from TRANSACTION.MEDIA, the
// time-outs of the medium, TMS_ZORVA.HOST.TCP.IP/PORT and ACQS._1.HOST.ETH._1.SSL.
// Returns the medium (COMMS_MEDIA_DIAL, COMMS_MEDIA_IP, COMMS_MEDIA_GPRS), or 0
// for a TRANSACTION.MEDIA that is none of "DIAL", "GPRS", "IP" (media and
// time-outs then left as they were).
int FillCommTxnParams(void);

// 1 when the host link is TLS: ACQS._1.HOST.ETH._1.SSL begins with 'Y' (a missing
// or empty key is off). The connection set-up and the settings toggle both ask this.
int IsHostSslOn(void);

// Fills the record, shows the waiting picture when bShowWait is 1 (and the
// pending-transaction worker is not running) and connects: the result of
// Comms_Connect (0 connected).
int ConnectToHost(int bShowWait);

// Ends the link: on GPRS only when bForce (or bIsRelease) is set, else 0 and the
// link stays; on other media shows message kind 9 when a link was open. The
// result of Comms_Disconnect, or 0.
int CloseConnection(int bForce);
// The same without the waiting picture.
int CloseConnectionQuiet(int bForce);
