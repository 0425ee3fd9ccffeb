// The purchase amount entry and the PIN request the flows share.
#pragma once

// 0 stored; 25 cancelled or timed out; 27 begins with '0'; 72 over 11 digits.
int GetAmountSimple(void);
// 0 PIN block built; 22 entry failed or cancelled.
int GetPin(void);
