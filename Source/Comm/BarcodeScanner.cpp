// The barcode scanner, read as keys. Each key of a code up to 0xFF is a
// character of the barcode (keys above it are the keypad's own and are
// ignored); carriage return (0x0D, the Enter key's code) ends it.
#include "BarcodeScanner.h"

#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "Connection.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

namespace {

const int kMinChars = 4;
const int kIdChars = 13;
const int kKeyWaitMs = 10;

}  // namespace

int BarcodeTakeKey(BarcodeScan* scan, int key) {
  if (key == KEY_ESC) return -1;
  if (key <= 0 || key > 0xFF) return 0;
  if (key == 0x0D) return scan->count < kMinChars ? -1 : 1;
  if (scan->count >= BARCODE_MAX_CHARS) return -1;
  scan->text[scan->count++] = (char)key;
  scan->text[scan->count] = 0;
  return 0;
}

void BarcodeIds(const BarcodeScan* scan, char* billId, char* paymentId) {
  int n = scan->count;
  memset(billId, 0, BARCODE_ID_SIZE);
  memcpy(billId, scan->text, (size_t)(n < kIdChars ? n : kIdChars));
  char payment[kIdChars + 1];
  memset(payment, 0, sizeof payment);
  if (n > kIdChars) memcpy(payment, scan->text + kIdChars, (size_t)(n - kIdChars < kIdChars ? n - kIdChars : kIdChars));
  memset(paymentId, 0, BARCODE_ID_SIZE);
  if (payment[0] != 0) StripZerosCopy(payment, paymentId);
}

void ShowBarcodeScannerScreen(void) {
  lcdCls();
  lcdDrawPicture(0, 0, 320, 216, "../images/barcodescanner.png");
  lcdFlip();
}

int ScanBillBarcode(char* billId, char* paymentId) {
  ShowBarcodeScannerScreen();
  BarcodeScan scan;
  memset(&scan, 0, sizeof scan);
  uint32_t start = sysGetTimerCount();
  while (sysGetTimerCount() - start < (uint32_t)BARCODE_SCAN_MS) {
    int key = kbGetKeyMs(kKeyWaitMs);
    if (key == KEY_TIMEOUT) continue;
    int r = BarcodeTakeKey(&scan, key);
    if (r < 0) return 0;
    if (r > 0) {
      BarcodeIds(&scan, billId, paymentId);
      return 1;
    }
  }
  return 0;
}

int ScanBillBarcodeAndPay(void) {
  char billId[BARCODE_ID_SIZE];
  char paymentId[BARCODE_ID_SIZE];
  if (!ScanBillBarcode(billId, paymentId)) return 0;
  // Cleared first, so the type and the identifiers survive into the payment.
  ClearTranObjects();
  ResetTranObj();
  TransTypeMenu = TRANS_BILL_CHOSEN;
  g_TranObj.TransType = TRANS_BILL_CHOSEN;
  snprintf(g_TranObj.szBillId, sizeof g_TranObj.szBillId, "%s", billId);
  snprintf(g_TranObj.szPaymentId, sizeof g_TranObj.szPaymentId, "%s", paymentId);
  CloseConnection(0);
  return 1;
}
