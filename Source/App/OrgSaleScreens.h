// Screens that gather the data an organisation needs with a sale: the kind of a
// religious payment, a dairy company's customer and invoice, an insurer's policy
// identifier, a freeway toll class, a guild payment identifier, a bank's card
// services, a shrine's grave plots, a sports club's registration and the sale
// identifiers of a terminal serving several merchants. Each leaves what it
// gathered in g_TranObj (szSaleId, szOrgSaleData, szClubMember, field 4 and the
// club and shrine flags) and answers 1 when the sale can go on.
#pragma once

#include <stddef.h>

// The religious payment's identifier "<merchant>000<TID><line>" in szSaleId: the
// active merchant 1 chooses between the two kinds of "فطریه", 2 between the two of
// "کفاره", any other takes line 1 without a list. 1 written; 0 when the list was
// left (szSaleId untouched).
int GetReligiousPaymentSaleId(void);

// Customer code, invoice number and deliverer code (1 to 24 digits each) of a
// dairy purchase into szOrgSaleData as "customer|invoice|deliverer". 1 stored; 0
// after an error message when an entry was not accepted.
int GetDairyPurchaseData(void);

// The insurer's policy identifier by kind into szSaleId, then its check. Kinds 3
// and 6 check it against the insurer's organisation code (kind 3 also against
// its last day of validity); nothing is written to the configuration. 1 valid;
// 0 when the list was left, the entry refused or the check failed.
int GetInsuranceSaleId(void);

// The toll of the class chosen ("سواری", "وانت", "اتوبوس": items 0 to 2 of
// SALE_ALGORITHM.DATA1) into field 4. 1 stored; 0 when the list was left or the
// item is absent or not 1 to 12 digits (field 4 untouched).
int GetFreewayTollAmount(void);

// One of the guild's two payment identifiers (items 0 and 1 of
// SALE_ALGORITHM.DATA1) into szSaleId. 1 stored; 0 when the list was left or the
// chosen item is absent or empty.
int SelectGuildPaymentId(void);

// The bank's card services: "بهین کارت" takes only the bank's service cards (the
// request identifiers of the organisation, a purchase by identifier), "کالا گستر
// پارسیس" only other cards (field 4 cleared to zeros). 1 done; 22 after the
// refused-card message; 0 when the list was left.
int SelectSepahService(void);

// A grave plot of the shrine: bought now or in advance (bShrinePrePurchase), by
// area at its fixed price or any amount the customer types, or the replacement of
// a gravestone. 1 amount in field 4; 0 when a list was left or the amount entry
// ended without an amount.
int SelectShrinePlot(void);
// The name of line (1-based) of the area list bShrinePrePurchase chooses; the
// empty text for a line outside it.
const char* GetShrineAreaName(int line);

// The sports club's services: registration (national code and mobile number into
// szClubMember, the fee in field 4, nClubOp 1: EnterPIN then sends the club's
// block in place of a PIN), balance (nClubOp 2, then the purchase amount) or
// purchase. 1 registration or balance ready; 0 purchase, list left or no
// amount; a refused entry's own result.
int ClubRegistration(void);
// Shows the club's list and ignores the choice; 1.
int SelectClubService(void);

// The multi-merchant sale table of SALE_ALGORITHM.DATA1 (DATA2 continues it when
// SALE_ALGORITHM.FULLLEN is above 40): "<count>*<alg 1>*...*<alg count>$<unused>*
// <data 1>*...*<data count>".
#define MULTI_MERCHANT_MAX 8
#define MULTI_MERCHANT_ALG_MAX 9    // characters of a merchant's algorithm number
#define MULTI_MERCHANT_DATA_MAX 19  // characters of a merchant's sale data
typedef struct MultiMerchantTable {
  int count;  // 1 to MULTI_MERCHANT_MAX
  char szAlg[MULTI_MERCHANT_MAX][MULTI_MERCHANT_ALG_MAX + 1];
  char szData[MULTI_MERCHANT_MAX][MULTI_MERCHANT_DATA_MAX + 1];
} MultiMerchantTable;
// Reads the table from data (at most size bytes looked at; none for a null data)
// into out: 1 read; 0 when the count is not 1 to 8, or an algorithm number is
// absent, not 1 to 9 digits, or 22 (a merchant sent back to this table).
int ParseMultiMerchantData(const char* data, size_t size, MultiMerchantTable* out);

// Reads the table, stores every merchant's MUlTIMERCHANT._k.SALEID and .SALEDATA
// (all eight, empty past the count) and runs the active merchant's algorithm.
// Its result; 0 when the data is bad (nothing stored) or the active merchant
// (nMerchantIndex) is not one of the table.
int LoadMultiMerchantSaleIds(void);
// The sale identifier of one merchant's algorithm into szSaleId. 1 valid or
// nothing needed; 0 refused or invalid (22 included: it would reload the table).
int GetSaleIdMultiMerchant(int algorithm);
