#include "ReleaseName.h"

const char* ReleaseName(void) { return "QELPOS-legacy"; }
