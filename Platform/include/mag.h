/* Magnetic-stripe card reader of the terminal platform. */
#ifndef QEL_PLATFORM_MAG_H
#define QEL_PLATFORM_MAG_H

#ifdef __cplusplus
extern "C" {
#endif

/* Opens and closes the reader; a closed reader reads no card. 0 on success. */
int magOpen(void);
int magClose(void);
/* Forgets a swiped card that was not read yet. */
void magReset(void);
/* 1 when a card was swiped and not read yet, else 0. */
int magSwiped(void);
/* Takes the swiped card: copies each track the reader got into the buffers given
 * (NULL: not wanted), NUL-terminated; a track not read is returned empty. Buffers:
 * track 1 at least 80 bytes, track 2 at least 38, track 3 at least 105.
 * Result bits: 0x01, 0x02, 0x04 track 1, 2, 3 read; 0x10, 0x20, 0x40 track 1, 2, 3
 * unreadable (so any of 0x70 is a read error); 0 when no card was swiped. */
int magRead(char* track1, char* track2, char* track3);

#ifdef __cplusplus
}
#endif
#endif
