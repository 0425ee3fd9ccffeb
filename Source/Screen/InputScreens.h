// Input screens: a number or code, an amount in Rials, a password, a PIN and a
// Persian date. The first five draw their texts and run one edit field; the
// date screen has a key loop of its own.
//
// The caller's buffer is both the initial text and the result (it must hold
// maxLen + 1 bytes). The password and PIN screens start empty whatever the
// buffer holds, and on any result but ENTRY_OK they wipe the buffer.
#pragma once

#include <stdint.h>

#include "StdEntry.h"

#define Bmp_Display_Header "../images/header.png"
#define Bmp_Display_GetAmount "../images/GetAmount.png"
#define Bmp_Display_GetPass_Merchant "../images/GetPass_Merchant.png"
#define Bmp_Display_GetPass_Manager "../images/GetPass_Manager.png"
#define Bmp_Display_GetPass_New_Merchant "../images/GetPass_New_Merchant.png"
#define Bmp_Display_GetPin_Sale "../images/GetPin_Sale.png"
#define Bmp_Display_GetPin_Balance "../images/GetPin_Balance.png"
#define Bmp_Display_GetPin_TopUp "../images/GetPin_TopUp.png"
#define Bmp_Report_Date2Date "../images/Report_Date2Date.png"

// Digits (withSymbols 0) or digits and symbols; 26 px fonts, 30 s time-out.
// fontKind 1 koodakbd, 2 courbd, other the screen's koodakbd. EntryResult.
EntryResult UiGetInput(const char* title, const char* line1, const char* line2, int32_t fontKind, int32_t withSymbols,
                       int32_t minLen, int32_t maxLen, char* buffer);
// As UiGetInput with 22 px fonts, the edit-box picture and a 20 s time-out; the
// screen is cleared only when a title is given.
EntryResult UiGetInputLarge(const char* title, const char* line1, const char* line2, int32_t fontKind,
                            int32_t withSymbols, int32_t minLen, int32_t maxLen, char* buffer);
// An amount with thousands separators, and the bank of the active account.
// ENTRY_CANCEL also when the amount starts with 0.
EntryResult UiGetAmount(const char* title, const char* line1, int32_t minLen, int32_t maxLen, char* buffer);
// A password shown as '*'; kind 1 merchant, 2 manager, 3 new merchant picture.
EntryResult UiGetPassword(const char* title, const char* unused1, const char* unused2, int32_t minLen, int32_t maxLen,
                          char* buffer, int32_t kind);
// A PIN shown as '*': titled layout when line1 is given, else the picture of kind
// 1 sale (text is the amount line), 2 balance, 3 top-up (with text).
EntryResult UiGetPin(const char* text, const char* line1, const char* line2, int32_t minLen, int32_t maxLen,
                     char* buffer, int32_t kind);

// Runs one edit field over buffer as every input screen does (a masked field
// starts empty and, unless accepted, leaves buffer wiped) and returns its result.
EntryResult UiRunEditField(char* buffer, int modes, int32_t minLen, int32_t maxLen, const char* format,
                           const char* second, int border, int timeoutSec, int x, int y, int w, int h,
                           IDirectFBFont* font);

// A Persian date of 8 digits yyyymmdd typed into digits (9 bytes, kept between
// calls). 1 when Enter confirms a valid date: year gets 4 characters, month and
// day 2 each (the caller terminates them); 0 on Esc, 10 s without a key, an
// invalid date (message kind 31), or when entered with a key already waiting.
int32_t UiGetDate(char* digits, const char* unused1, const char* unused2, const char* title, char* year, char* month,
                  char* day, const char* shownText);
// Draws the date screen: yyyy/mm/dd with '-' for each digit not typed yet.
void UiDrawDateField(const char* digits, const char* title, const char* shownText);
