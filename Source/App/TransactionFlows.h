// The card transactions: purchase, balance inquiry, bill payment, top-up.
// Each runs on the user-interface thread with the card already in g_TranObj.
#pragma once

int DoPurchase(void);
int DoBalanceInquiry(void);
int DoBillPayment(void);
int DoVoucherPurchase(void);
