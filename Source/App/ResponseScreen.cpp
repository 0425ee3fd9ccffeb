// The response screen of an exchange: the host's response code as its Farsi text,
// approved or not, for a second.
#include "ResponseScreen.h"

#include <stdio.h>
#include <string.h>

#include "MessageScreens.h"
#include "RespText.h"
#include "TranObj.h"

#define RESPONSE_MESSAGE_MS 1000

void DisplayResponse(void) {
  char code[3] = {g_TranObj.szResultCode[0], g_TranObj.szResultCode[1], '\0'};
  printf("resp code :%s \n", code);
  char text[RESP_TEXT_SIZE] = {0};
  int kind;
  if (strcmp(code, "48") == 0 && (g_TranObj.TransType == TRANS_BILL || g_TranObj.TransType == TRANS_BILL_CHOSEN)) {
    strcpy(text, "قبض پرداخته شده است");
    kind = MSG_WARNING;
  } else {
    RespCodeToText(code, text);
    kind = strcmp(code, "00") == 0 ? MSG_TRANS_OK : MSG_ERROR_RESP;
  }
  if (strcmp(code, "-1") == 0)
    UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, RESPONSE_MESSAGE_MS);
  else
    UiShowMessage(kind, NULL, text, NULL, RESPONSE_MESSAGE_MS);
}
