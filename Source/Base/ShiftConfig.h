// The shift counter of the store.
#pragma once

// SHIFT.NO + 1 stored back, SHIFT.DATETIME := Persian yyyymmdd + hhmmss of now;
// returns the new shift number.
int IncrementShift(void);
