// Sale types of the terminal (SALE_TYPE.STATUS): the tests the reports ask.
#pragma once

// 1 when SALE_TYPE.STATUS reads 1 (the terminal records refunds of purchases,
// which the reports total apart), else 0; a missing key reads 0.
int IsSaleType1(void);
