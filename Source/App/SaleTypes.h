// Sale types of the terminal (SALE_TYPE.STATUS) and the sale algorithm
// (SALE_ALGORITHM.NO): the tests the reports and the organisation flows ask.
#pragma once

// 1 when SALE_TYPE.STATUS reads 1 (the terminal records refunds of purchases,
// which the reports total apart), else 0; a missing key reads 0.
int IsSaleType1(void);

// SALE_ALGORITHM.NO read as two characters (a 3-byte buffer) and converted with
// atoi: 0 when missing, and a longer value is cut to its first two characters.
int GetSaleAlgorithmNo(void);

// The gated tests answer 0 whenever bSaleType of g_TranObj is clear, whatever the
// configuration says; else 1 when SALE_TYPE.STATUS reads the number named.
int IsSaleType2(void);
int IsSaleType3(void);
int IsSaleType4(void);
int IsSaleType5(void);
int IsSaleType6(void);
int IsSaleType7(void);
// SALE_TYPE.STATUS 8 with SALE_ALGORITHM.NO 6 (not gated).
int IsSaleType8Alg6(void);
// SALE_TYPE.STATUS 8 with SALE_ALGORITHM.NO 40 (gated).
int IsSaleType8Alg40(void);
// bPayIdAlg54 of g_TranObj (as 0 or 1) when SALE_ALGORITHM.NO is 38, else 0 (not gated).
int IsSaleAlg38Flag(void);
// Gated: SALE_TYPE.STATUS 8 with SALE_ALGORITHM.NO 5. When true it stores "N"
// in TRANSACTION.PREDIAL (such a terminal connects for each exchange) and
// returns 1; otherwise it stores nothing and returns 0.
int CheckSaleTypePredial(void);
