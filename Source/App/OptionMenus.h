// One-picture choosers: the settings page, the operator and the top-up amount.
#pragma once

// 1, 2, 3, 22 (Esc), -2 (10 s without a key).
int SettingMenu(void);
// 1 to 4 (key or touch), 22 (Esc), -2 (10 s).
int OperatorMenu(void);
// 1 to 5, 22 (Esc), -2 (10 s).
int VoucherAmountMenu(void);
