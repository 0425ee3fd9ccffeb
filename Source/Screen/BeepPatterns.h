// Beep patterns of the toolkit and of the older text-display module, on the
// platform's tone kinds (sysBeef: 1800 Hz + 200 Hz per kind).
#pragma once

// One long tone: kind 6 for 700 ms.
void BeepLong(void);
// Three short tones of kind 3 (100 ms), each followed by 100 ms of silence.
void BeepThreeShort(void);
// One tone of kind 6 for 200 ms, then 200 ms of silence.
void BeepShort(void);
// The older text-display module's beeps: kind 1 for 200 ms then 200 ms of
// silence; kind 6 for 800 ms; three times kind 6 for 60 ms, each followed by 80 ms.
void BeepOk(void);
void BeepVeryLong(void);
void BeepTriple(void);
