/* The platform's DES and triple-DES block call. */
#ifndef QEL_PLATFORM_TDEA_H
#define QEL_PLATFORM_TDEA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One 8-byte block in -> out (they may be the same) under a key of keyLen bytes:
 * 8 single DES, 16 two-key and 24 three-key triple DES (FIPS 46-3, ECB).
 * encrypt 1 encrypts, 0 decrypts. 0, or -1 for a NULL pointer or another key
 * length (out untouched). */
int TDEA(const uint8_t* in, uint8_t* out, const uint8_t* key, int keyLen, int encrypt);

#ifdef __cplusplus
}
#endif
#endif
