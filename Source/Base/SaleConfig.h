// Sale algorithm and market settings: the algorithm tests, the market mode, the
// extra-data flag of the transaction record and the "-1" result code.
#pragma once

// Sale algorithm (SALE_ALGORITHM.NO) tests.
int IsSaleAlg43Active(void);  // SALE_TYPE.STATUS is 1 and the algorithm is 43
int IsSaleAlg56Or46(void);
int IsSaleAlg50(void);
int IsSaleAlg53(void);
// Market mode 0-6 from the algorithm and the MARKET.* settings.
int GetMarketMode(void);
// Sets the extra-data byte (offset 2806) of g_TranObj from the record and the algorithm.
void SetTranExtraDataFlag(void);
// g_TranObj.szResultCode := "-1" (two characters, no terminator).
void SetResultCodeMinusOne(void);
