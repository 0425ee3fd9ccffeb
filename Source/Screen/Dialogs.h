// Two-choice screens: a full-screen picture with two buttons (right: yes, left:
// no), optional texts over it, answered by touch or key within a time limit.
#pragma once

#include <stdint.h>

// Confirmation pictures of UiShowConfirmPicture by kind.
#define Bmp_Display_BillAmount "../images/BillAmount.png"
#define Bmp_Display_Config_Ok "../images/Config_ok.png"
#define Bmp_Display_Balance "../images/Balance.png"
#define Bmp_Display_Confirm_DeleteAll "../images/Confirm_DeleteAll.png"
#define Bmp_Display_Confirm_Setting "../images/Confirm_Setting.png"
#define Bmp_Display_Voucher_Type "../images/Voucher_Type.png"
#define Bmp_Display_Confirm_GetParam "../images/Confirm_GetParam.png"
#define Bmp_Display_Confirm_Delete_Reversal "../images/Confirm_Delete_Reversal.png"

// 1 yes, 0 no, -2 after 10 s without an answer. The captions are part of the
// picture and not drawn; Enter answers yes only when enterMeansYes is non-zero.
int UiAskYesNo(const char* title, const char* line1, const char* line2, const char* captionNo, const char* captionYes,
               int enterMeansYes);
// The layout the two-choice screens share: the touch screen opened, the title on
// the header, the picture (drawn without clearing its rectangle when
// pictureWithoutClear is 1), the lines, one flip.
void DrawQuestion(const char* title, const char* line1, const char* line2, const char* picture,
                  int pictureWithoutClear);
// 1 yes (Enter), 0 no (Esc, back), -2 time-out.
int UiAskPrintReceipt(const char* title, const char* line1, const char* line2);
// Confirmation picture kind 1-9 (4: the approved-transaction screen), optional
// text for kinds 1 and 3; 1 yes, 0 no, -2 time-out.
int UiShowConfirmPicture(const char* text, int enterMeansYes, int kind);
// 1 (right button or key 1), 0 (left button or key 2), -77 (Esc or 20 s).
int UiSelectVoucherType(const char* title, const char* line1, const char* line2);
