// Information and question screens of the fuel, bill and voucher features: the
// terminal's identifiers, two lines, another item?, the fuel balance, how to enter
// a bill, the voucher kind, the wait for a new fuel card, and a confirmation key.
#pragma once

#include <stdint.h>

#define Bmp_Display_Button_No_Farsi "../images/button_NO_FARSI.png"
#define Bmp_Display_Button_Yes_Farsi "../images/button_YES_FARSI.png"
#define Bmp_Display_FuelBalance "../images/fuelbalance.png"
#define Bmp_Display_BillInput "../images/billinput.png"
#define Bmp_Display_VoucherKind "../images/vouchertype.png"
#define Bmp_Display_FuelCard "../images/fuelcard.png"

// Answers of the bill-input and voucher-kind questions on Esc or their time limit.
#define QUESTION_CANCEL (-77)
#define QUESTION_TIMEOUT (-2)

// The line, then the terminal number, merchant number, TPDU and NII each under its
// label; returns after the flip.
void UiShowTerminalInfo(const char* title, const char* line, const char* terminalNo, const char* merchantNo,
                        const char* tpdu, const char* nii);
// Two lines, the second near the bottom; returns after the flip.
void UiShowLines(const char* title, const char* line1, const char* line2);
// "کالای دیگری دارید؟" with the item's code, count and amount: 1 yes (right
// button, Enter), 0 no (left button, Esc, back), QUESTION_TIMEOUT after 20 s.
int UiAskAnotherItem(const char* title, const char* count, const char* code, const char* amount);
// The total, the fuel credit and the remaining amount (Rials), with a warning
// when short is non-zero: 1 Enter, 0 Esc, back or 30 s.
int UiShowFuelBalance(const char* total, const char* credit, const char* remaining, int isShort);
// How the bill is entered: 1 Enter or '1', 0 '2', QUESTION_CANCEL Esc or 20 s.
int UiAskBillInput(const char* title, const char* line1, const char* line2);
// The voucher kind, both lines showing the voucher of the transaction record:
// 0 key '1', 1 key '2', QUESTION_CANCEL Esc or 20 s.
int UiSelectVoucherKind(const char* title, const char* line1, const char* line2);
// Waits for a new fuel card while offering to go on with the current one: 1 a
// new card was swiped and accepted, -1 go on (right button, Enter), 0 cancel
// (left button, Esc, back, 50 s).
int UiWaitNewFuelCard(const char* title, const char* line1, const char* line2);
// Optionally the parameter-download confirmation picture; 0 Enter, 22 Esc or
// seconds without Enter.
int WaitConfirmKey(int seconds, int withPicture);
