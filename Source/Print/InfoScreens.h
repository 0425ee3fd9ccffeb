// The two information screens the idle screen opens: who the terminal is for the
// merchant (telephone line, terminal and merchant numbers, device model, active
// Sheba account) and for the support staff (switch, customer service, PSP, build
// date and version, serial number). Both are read-only and close by themselves.
#pragma once

// How long each screen stays up without a key (ms).
#define MERCHANT_INFO_WAIT_MS 20000
#define SUPPORT_INFO_WAIT_MS 30000

// The merchant information screen over Info_2.png: RECEIPT.HEADER.LN2, the
// terminal and merchant numbers of acquirer 1, the model "TELMAR5390" and the
// Sheba number of the account SHEBA.ACTIVE names (empty when that account has
// none). Ends at any key or after MERCHANT_INFO_WAIT_MS.
// Release twin: see Source/Legacy
void ShowMerchantInfo(void);

// The support information screen over Info.png: the switch "زیمارود",
// RECEIPT.HEADER.CALLCENTER, TERMINAL.PSP, the build date and version, and the
// serial number padded with '0' to 12 characters. Ends at any key or after
// SUPPORT_INFO_WAIT_MS.
// Release twin: see Source/Legacy
void ShowSupportInfo(void);
