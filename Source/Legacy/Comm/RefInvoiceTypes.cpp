// The earlier release counts purchase, balance, voucher and bill as host request types here.
// Direct top-up and the terminal management types do not advance the reference
// invoice number in that release.
#include "OlderOnline.h"
#include "TranObj.h"

int IsRefInvoiceType(int transType) {
  return transType == TRANS_PURCHASE || transType == TRANS_BALANCE || transType == TRANS_VOUCHER ||
         transType == TRANS_BILL;
}
