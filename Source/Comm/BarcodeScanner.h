// The barcode scanner of utility bills: a keyboard wedge that types the
// barcode's characters and a carriage return. Its first 13 characters are the
// bill identifier, the next 13 the payment identifier.
#pragma once

// The identifiers are 13 characters; the callers' buffers hold this many bytes.
enum { BARCODE_ID_SIZE = 14 };
// How long a scan waits for the barcode (ms).
enum { BARCODE_SCAN_MS = 25000 };

// The characters of a scan so far. They are kept as hexadecimal pairs in 256
// bytes on the terminal: at most BARCODE_MAX_CHARS, a longer scan fails.
enum { BARCODE_MAX_CHARS = 127 };
typedef struct BarcodeScan {
  char text[BARCODE_MAX_CHARS + 1];
  int count;
} BarcodeScan;

// One key of the scanner: 0 go on, 1 the scan is complete (carriage return
// after at least 4 characters), -1 it failed (Esc, carriage return after fewer,
// a character past BARCODE_MAX_CHARS). Keys above 0xFF are ignored.
int BarcodeTakeKey(BarcodeScan* scan, int key);
// The identifiers of a complete scan: characters 1-13 into billId, 14-26 with
// their leading zeros removed into paymentId (BARCODE_ID_SIZE bytes each).
void BarcodeIds(const BarcodeScan* scan, char* billId, char* paymentId);

// Clears the screen and shows the scanner picture.
void ShowBarcodeScannerScreen(void);
// Reads a barcode: 1 with the bill identifier and the payment identifier
// (leading zeros removed) in billId and paymentId (BARCODE_ID_SIZE bytes each);
// 0 on Esc, time-out, a scan of fewer than 4 characters or one too long, with
// the buffers left as they were.
int ScanBillBarcode(char* billId, char* paymentId);
// Reads a barcode and starts a bill payment with it: the transaction record is
// cleared, then the type is bill payment (menu and record) with the scanned
// identifiers, and the connection is closed. The result of the scan.
int ScanBillBarcodeAndPay(void);
