// The two information screens the idle screen opens: who the terminal is for the
// merchant (telephone line, terminal and merchant numbers, device model, active
// Sheba account) and for the support staff (switch, customer service, PSP, build
// date and version, serial number). Both are read-only and close by themselves.
#pragma once

// How long each screen stays up without a key (ms) in this release; the earlier
// release keeps the merchant screen up for 30000 ms.
#define MERCHANT_INFO_WAIT_MS 20000
#define SUPPORT_INFO_WAIT_MS 30000

// The merchant information screen (DrawMerchantInfo), then a key or the wait
// (MERCHANT_INFO_WAIT_MS; 30000 ms in the earlier release).
// Release twin: see Source/Legacy
void ShowMerchantInfo(void);

// The support information screen (DrawSupportInfo with RECEIPT.HEADER.CALLCENTER
// and "1403/06/12-VEK1.1.6"; the earlier release with "000-00000000" and
// "1401/05/30-VEK1.1.5"), then a key or SUPPORT_INFO_WAIT_MS.
// Release twin: see Source/Legacy
void ShowSupportInfo(void);

// Shared drawing of the screens.

// Over Info_2.png: RECEIPT.HEADER.LN2, the terminal and merchant numbers of
// acquirer 1, the model "TELMAR5390" and the Sheba number of the account
// SHEBA.ACTIVE names (empty when that account has none).
void DrawMerchantInfo(void);

// Over Info.png: the switch "زیمارود", callCenter after "امور مشتریان:",
// TERMINAL.PSP, buildLine (build date and version) and the serial number padded
// with '0' to 12 characters.
void DrawSupportInfo(const char* callCenter, const char* buildLine);
