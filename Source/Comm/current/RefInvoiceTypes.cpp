// Release twin: see Source/Legacy
// The types whose approval by the older online procedure advances the reference
// invoice number: in this release the host request types of the exchange.
#include "OlderOnline.h"
#include "PacketExchange.h"

int IsRefInvoiceType(int transType) { return IsHostRequestType(transType); }
