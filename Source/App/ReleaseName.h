// Which release this program is: the functions that differ between the current
// and the earlier release are linked from separate source files, one set per program.
#pragma once

const char* ReleaseName(void);
