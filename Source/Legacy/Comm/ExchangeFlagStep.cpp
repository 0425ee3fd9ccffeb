// The earlier release steps the trace number back when the exchange's second argument is 0.
// A retry of a lost reply passes 0: the request goes out again under the trace
// number of the attempt it repeats. Every other caller passes 1.
#include "PacketExchange.h"
#include "StoreForward.h"

void ExchangeFlagStep(int flag) {
  if (flag == 0) DecTraceNo();
}
