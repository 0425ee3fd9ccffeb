// Placeholder bodies until the option menus land.
#include "OptionMenus.h"

int SettingMenu(void) { return 22; }
int OperatorMenu(void) { return 22; }
int VoucherAmountMenu(void) { return 22; }
