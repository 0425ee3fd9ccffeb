/* The keys the terminal was provisioned with: the two master keys (MAC and data,
 * and PIN) under which the host sends the working keys, and the service-code key.
 * The platform never shows or logs them. Where the PC keeps them:
 * Platform/pc/keys.cpp. */
#ifndef QEL_PLATFORM_KEYS_H
#define QEL_PLATFORM_KEYS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* which: 0 the MAC/data master key ("master.key"), 1 the PIN master key
 * ("master_pin.key"). Copies 16 bytes into key; 0 on success, -1 when the key file
 * is missing or not 32 hexadecimal digits (key then untouched). */
int sys_get_master_key(int which, uint8_t key[16]);

/* The service-code key ("service.key", 64 hexadecimal digits): copies 32 bytes
 * into key; 0 on success, -1 when the file is missing or malformed (key then
 * untouched). */
int sys_get_service_key(uint8_t key[32]);
/* The byte scrambler's key ("scrambler.key", 16 hexadecimal digits): copies 8
 * bytes into key; 0 on success, -1 when the file is missing or malformed (key
 * then untouched). */
int sys_get_scrambler_key(uint8_t key[8]);

#ifdef __cplusplus
}
#endif
#endif
