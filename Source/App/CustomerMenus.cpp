// Placeholder bodies until the transaction flows land.
#include "CustomerMenus.h"

int CustomerMenu(void) { return 22; }
int DoTransaction(void) { return 3; }
