// Small operations of the older online library: the error box of the menus, the
// print wait that does not wait, a random number between two bounds, the PIN
// pad's error texts and the operations that always answer 0.
#pragma once

// Message kind 3 without text for 1000 ms.
void ShowErrorBox(void);
// Message kind 16 (waiting for the printer), no wait. Returns 0.
int ShowPrintWait(void);
// A pseudo-random integer between a and b, both included (in either order),
// from a generator seeded with the clock.
int RandomInRange(int a, int b);
// Clears the screen and shows the PIN pad error text of code for 5 s: 1 "لغو
// کاربر", 12 "خطای کشیدن کارت", 2009 "ابتدا به سیستم وارد شوید", 2013 "لطفا رمز را
// وارد نمایید", any other "سایر خطاهای پین پد: %d"; code 22 (the flow is over)
// shows nothing.
void ShowPinpadError(int code);

// Operations of the older library that always answer 0. The main menu asks the
// first whether it has a further item to offer.
int MainMenuExtraItem(void);
int ExtraPrintCheck(void);
int ExtraCardCheck(void);
int ExtraLinkCheck(void);
int ExtraKeyCheck(void);
