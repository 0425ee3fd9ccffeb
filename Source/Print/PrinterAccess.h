// Printer access of the printouts: opening the printer with its paper check, and
// the print state every receipt shares (which copy, whether its header is out).
#pragma once

#include <stdint.h>

// 1 while the customer receipt's header has been printed in advance and the
// receipt must not print it again.
extern uint8_t g_PrePrintFlag;
// 0: the next transaction receipt is the customer copy; 1: the merchant copy.
extern int Customer_Copy;

// Longest wait for paper (ms); then the printout goes on as after Esc.
#define PRINTER_WAIT_MAX_MS 120000
// Longest wait while the printer reports a fault other than paper out (ms).
#define PRINTER_FAULT_WAIT_MS 10000

// Opens the printer ("/dev/printer0", mode 0x801) into ifd, closing a handle left
// open first; shows the printer message when it cannot be opened; then
// WaitPrinterReady(mode). Returns ifd (negative when the printer did not open:
// the printout then goes on and prints nothing).
int OpenPrinter(int mode);
// Paper check. mode not 0: only when TERMINAL.FIRSTPRINT begins with '0', one
// status read and, with no paper, the printer message with its beep. mode 0: the
// waiting loop: every 100 ms the status is read until it is 0. With no paper the
// printer message is shown, with the error beep on the first three polls, and a
// key is awaited for up to 1 s: Esc ends the wait, anything else checks again, so
// printing resumes once paper is in. Another fault shows the message without beep
// and ends after PRINTER_FAULT_WAIT_MS or on Esc. No wait lasts longer than
// PRINTER_WAIT_MAX_MS (then as Esc).
void WaitPrinterReady(int mode);
// Customer_Copy := 0, Current_YValue := 0, g_PrePrintFlag := 0: before every
// online exchange that prints and before the configuration printouts.
void ResetPrintState(void);
// Customer_Copy := 1: the next receipt is the merchant copy.
void SetCustomerCopy(void);
