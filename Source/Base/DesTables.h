// The tables of FIPS 46 (DES) that both DES forms of the terminal use: bit
// positions numbered from 1 at the most significant end.
#pragma once

extern const unsigned char Tab_InitialTr[64];
extern const unsigned char Tab_FinalTr[64];
extern const unsigned char Tab_Etr[48];
extern const unsigned char Tab_Ptr[32];
extern const unsigned char Tab_KeyTr1[56];
extern const unsigned char Tab_KeyTr2[48];
extern const unsigned char Tab_Rots[16];
extern const unsigned char Tab_S[8][64];
