// Release twin: see Source/Legacy
// The second argument of the exchange: this release gives it no effect, so a
// retried request takes a new trace number as every request does.
#include "PacketExchange.h"

void ExchangeFlagStep(int flag) { (void)flag; }
