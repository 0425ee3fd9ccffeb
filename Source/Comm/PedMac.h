// The MAC of a message computed by the PIN device, and the check of the modem's
// PPP link, of the older online library.
#pragma once

// The PIN device's MAC of length bytes of data into output (8 hexadecimal
// characters, then a terminator: 9 bytes): the data zero-padded to a multiple of 8
// and XOR-folded into one block; the first 8 characters of its hex text MACed by
// the PIN device (key slot 3 when the PIN-device key flag, byte 173 of the
// terminal parameter record, is '1', else slot 8); that result XOR the last 8
// characters MACed again; the first 8 characters of the hex text of that. 0, or 1
// when the device gives no MAC or the arguments are unusable (output then "").
int CalcPosMacPed(const unsigned char* data, int length, char* output);

// The platform's PPPCheck of the modem device (4): 0 or more the link is up,
// negative it is not (or being set up).
int PppLinkCheck(void);
