// Which release this program is: "QELPOS" or "QELPOS-legacy".
#pragma once

// Release twin: see Source/Legacy
const char* ReleaseName(void);
