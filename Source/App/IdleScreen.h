// The idle screen of the terminal.
#pragma once

// Draws the idle screen (IdleBackdrop), and on the first picture the terminal
// name: this release also the call centre (RECEIPT.HEADER.CALLCENTER) and the
// name (TERMINAL.NAME, 40 bytes) in koodakbd 18; the earlier release no call
// centre and the name (500 bytes) in koodakbd 20 at x 100, y h20 + 115, width
// 145, centred. Either release reads the name with ReadCfgFarsiText, so a name
// stored by the one shows the same in the other.
// Release twin: see Source/Legacy
void IdleScreen(void);

// The part both releases draw alike, with the display lock held: clears the
// screen, the advertising picture (the next one once 2 s have passed since the
// last change), the Persian date and weekday in koodakbd 16. The caller flips.
void IdleBackdrop(void);
