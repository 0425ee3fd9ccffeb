// The payment-app link, the QR purchase and the club (Kuzmir) flow.
#pragma once

// The QR flag set, the purchase amount (GetPurchaseAmount(1, 0)); on 0 the trace
// number is advanced and the payment link
// "vorlo://pay?d=<20YYMMDDhhmmss>&t=<TID>&i=34&c=ir&a=<amount>&s=<trace, 6 digits>"
// is written as the diagnostic line "_QRText:<link> \n". A result other than 0
// and 25 shows "مبلغ ورودی اشتباه است" first. The amount entry's result.
int MakeQrPaymentLink(void);

// 22 unless terminal management ran. The QR kind (QrMenu): 1 the amount, both
// mobile numbers (kept in QRTRANSACTION.MOBILE1/2) and the invoice number; 2 the
// invoice number; 3 nothing asked; another kind 22. Then transaction type 12,
// the kind in ucQrKind, the invoice number in szSaleId, the QR request and a
// reset record: the request's result. A refused or abandoned entry returns its
// result (nothing sent).
int QrPurchase(void);

// The card of the record kept aside (m_szTempTrack2, m_szTempPan); 22 unless
// terminal management ran; the club service (KuzmirMenu) and the campaign list;
// with a campaign chosen, the club purchase or balance on it, a reset record,
// the link closed and 0. Without a service or a campaign: a reset record and 22.
// The kept card is wiped on every return.
int KuzmirFlow(void);
