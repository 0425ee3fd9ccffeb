/* The PIN device's MAC: the MAC of a message under one of the MAC keys held in the
 * device (by slot). The keys never leave the device; on the PC they are provisioned
 * test keys, home/keys/ped_mac_N.key (N the slot, 16 hexadecimal digits: one DES
 * key), read for each call and wiped after it. Where the PC does it: Platform/pc/ped.cpp. */
#ifndef QEL_PLATFORM_PED_H
#define QEL_PLATFORM_PED_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* mac := DES-CBC (zero starting block) of the length bytes of data, zero-padded to
 * a multiple of 8, under the MAC key of slot keyIndex; the last block is the MAC
 * (8 bytes). 0, or -1 for a missing key, a length below 1 or a NULL pointer (mac
 * then untouched). Each call is recorded (slot, length, result), never a byte of
 * data, key or MAC. */
int PedGetMac(int keyIndex, const uint8_t* data, int length, uint8_t mac[8]);

#ifdef __cplusplus
}
#endif
#endif
