// The Sheba account pages: the merchant's bank accounts that terminal management
// delivered (SHEBA._1.ID to SHEBA._9.ID), the active one marked; a digit sends
// the choice to the host (SetSheba), which stores it only on approval.
#pragma once

// Page 1 (accounts 1 to 5): the digit's key code (49 to 53), page 2's result after
// Down when more than 5 accounts exist, 0 for Esc, 254 after 10 s.
int ShebaMenu(void);
// Page 2 (accounts 6 to 9): 54 to 57, 0 for Esc or after Up (page 1 ran), 254.
int ShebaMenu2(void);
// The display line of account n (1 to 9) in logical order: the bank's name, the
// first five characters, "***", the last five; "" when SHEBA._n.ID is empty.
void ShebaDisplayLine(int n, char* out, int size);
// Stores "1" in SHIFT.NO.
void ResetShiftNo(void);
