// Reading a swiped card: track 2 from the reader into the transaction record and
// the card number found in it (or, for a reader that gives no track 2, in track 3).
#pragma once

// Sizes of the track buffers the readers take: track 2 holds at most 37
// characters, track 3 at most 104, a card number at most 19; each plus its
// terminator.
#define TRACK2_BUFFER_SIZE 38
#define TRACK3_BUFFER_SIZE 105
#define PAN_BUFFER_SIZE 20

// Reads the swiped card into g_TranObj: track 2 into field 35, the card number into
// field 2. 0 and nCardRead 1 when the card number was found; 12 on a read error
// or a bad track, with fields 2 and 35 wiped and nCardRead 0, so a card that was
// not read leaves nothing behind and is never taken as read.
int MagReadToTranObj(void);
// Takes the swiped card from the reader (track 2 only) and finds its card number:
// 12 when the reader reports any track unreadable (bits 0x70) or track 2 is not 24
// to 37 characters long, else the result of GetPanFromTracks. track2 and track3
// are TRACK2_BUFFER_SIZE and TRACK3_BUFFER_SIZE bytes, pan PAN_BUFFER_SIZE.
int MagReadTracksToPan(char* track2, char* track3, char* pan);
// The card number of a track 2 (the text before the first '=' among its first 21
// characters) or, when track 2 is empty, of a track 3 (from its third character
// to the first '=' among its first 23): 0 with pan filled when that number has 13
// to 19 characters, else 12 with pan untouched. Both tracks are first terminated
// at the end of their buffers (byte 38 and byte 105).
int GetPanFromTracks(char* pan, char* track2, char* track3);
