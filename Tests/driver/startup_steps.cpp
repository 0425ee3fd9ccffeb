// The program's start-up steps that the kit screens rely on.
#include "kit_driver.h"

void KitDriverStartUp() {}
