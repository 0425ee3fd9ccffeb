// Placeholder bodies until the menu tree lands.
#include "MenuTree.h"

int MainMenu(void) { return 0; }
int MerchantMenuEntry(void) { return 22; }
int ReportMenuEntry(void) { return 0; }
