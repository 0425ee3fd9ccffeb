// The choosers of the purchase variants: the share (TASHIM._n) a purchase is
// split by, a fixed sale identifier (SALE_ID._n), the active merchant account
// (MUlTIMERCHANT._n) and a partner merchant (SEPAH._n) to confirm.
#pragma once

// Bytes SaleIDFixMenu writes to its destination (name and terminator).
#define SALE_ID_NAME_SIZE 19

// Lists TASHIM._1.NAME .. TASHIM._COUNT.NAME under "نام فروشگاه", the last
// choice preselected. 0 with g_TranObj.nTashimIdx := the line chosen (plus 1 when
// SALE_ALGORITHM.NO is 52); 22 when nothing or a line above 5 was chosen, and the
// next list then opens at line 1.
int SelectTashimShare(void);

// Lists SALE_ID._1.NAME .. SALE_ID._(COUNT+1).NAME under "خرید شناسه دار"; a line
// 1 to 15 whose name is not empty copies that name (at most 18 bytes, whole UTF-8
// characters) into dst (SALE_ID_NAME_SIZE bytes) and gives 0; else 22 and dst is
// left as it was.
int SaleIDFixMenu(char* dst);

// Lists the enabled merchants under "حساب فعال" (as the report merchant choice
// does), the active one preselected. The merchant chosen becomes the active one:
// g_TranObj.nMerchantIndex, field 41 and 42 from its TID and MID, its name in
// szStoreName and RECEIPT.HEADER.LN1, its index in MUlTIMERCHANT.ENABLE_INDEX;
// 0. 22 when none was chosen, nothing changed.
int SelectActiveAccount(void);

// Partner merchant n (SEPAH._n): field 41 and 42 from its TID and MID, the
// receipt header from MUlTIMERCHANT._1.NAME when the terminal serves several
// merchants, then the merchant's name and terminal shown for confirmation.
// 0 on yes; 22 on any other answer, or (after "مشخصات فروشگاه یافت نشد")
// when SEPAH._n has no name.
int ConfirmSepahMerchant(int n);
