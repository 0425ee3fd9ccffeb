// The purchase amount entry and the PIN request around the PIN entry.
#include "AmountPin.h"

#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "InputScreens.h"
#include "KeyboardBeep.h"
#include "PinBlock.h"
#include "TranObj.h"

#define AMOUNT_DIGITS 12

int GetAmountSimple(void) {
  g_TranObj.bTashim = 0;
  char amount[AMOUNT_DIGITS + 1];
  memset(amount, 0, sizeof amount);
  EntryResult result = UiGetAmount(NULL, NULL, 1, AMOUNT_DIGITS, amount);
  if (amount[0] == '0') return 27;
  if (result != ENTRY_OK) return 25;
  PadZerosLeft(amount, AMOUNT_DIGITS);
  memcpy(g_TranObj.IsoFields.szAmount, amount, sizeof amount);
  // Twelve significant digits do not fit the amounts the host takes.
  return amount[0] != '0' ? 72 : 0;
}

int GetPin(void) {
  ForceKeyboardBeepOn();
  printf("GetPin ");
  fflush(stdout);
  int result = EnterPIN();
  ApplyKeyboardBeep();
  return result != 0 ? 22 : 0;
}
