// Card tracks: the reader's track 2 into the transaction record and the card
// number in it. Neither the track nor the card number is ever printed or logged.
#include "CardTracks.h"

#include <string.h>

#include "TranObj.h"
#include "mag.h"

#define MAG_ANY_TRACK_UNREADABLE 0x70
#define TRACK2_MIN_LENGTH 24
#define TRACK2_MAX_LENGTH 37
#define PAN_MIN_LENGTH 13
#define PAN_MAX_LENGTH 19
// The separator must stand among the first 21 characters of track 2 and the
// first 23 of track 3; the card number of track 3 starts at its third character.
#define TRACK2_SEPARATOR_SPAN 21
#define TRACK3_SEPARATOR_SPAN 23
#define TRACK3_PAN_START 2

static_assert(sizeof(((IsoFieldBuffers*)0)->szTrack2) >= TRACK2_BUFFER_SIZE, "field 35 holds a whole track 2");
static_assert(sizeof(((IsoFieldBuffers*)0)->szPan) >= PAN_BUFFER_SIZE, "field 2 holds a whole card number");

// Copies text[start, end) as the card number when its length is allowed.
static int TakePan(char* pan, const char* text, size_t start, size_t end) {
  if (end < start) return 12;
  size_t len = end - start;
  if (len < PAN_MIN_LENGTH || len > PAN_MAX_LENGTH) return 12;
  memcpy(pan, text + start, len);
  pan[len] = '\0';
  return 0;
}

// Position of the first '=' among the first span characters, or -1.
static int SeparatorWithin(const char* text, int span) {
  for (int i = 0; i < span && text[i] != '\0'; i++)
    if (text[i] == '=') return i;
  return -1;
}

int GetPanFromTracks(char* pan, char* track2, char* track3) {
  track2[TRACK2_BUFFER_SIZE - 1] = '\0';
  track3[TRACK3_BUFFER_SIZE - 1] = '\0';
  if (track2[0] != '\0') {
    int sep = SeparatorWithin(track2, TRACK2_SEPARATOR_SPAN);
    if (sep < 0) return 12;
    return TakePan(pan, track2, 0, (size_t)sep);
  }
  if (track3[0] == '\0') return 12;
  int sep = SeparatorWithin(track3, TRACK3_SEPARATOR_SPAN);
  if (sep < 0) return 12;
  return TakePan(pan, track3, TRACK3_PAN_START, (size_t)sep);
}

int MagReadTracksToPan(char* track2, char* track3, char* pan) {
  int bits = magRead(NULL, track2, NULL);
  if (bits & MAG_ANY_TRACK_UNREADABLE) return 12;
  size_t len = strnlen(track2, TRACK2_BUFFER_SIZE);
  if (len < TRACK2_MIN_LENGTH || len > TRACK2_MAX_LENGTH) return 12;
  return GetPanFromTracks(pan, track2, track3);
}

int MagReadToTranObj(void) {
  IsoFieldBuffers* f = &g_TranObj.IsoFields;
  char track3[TRACK3_BUFFER_SIZE] = {0};
  int r = MagReadTracksToPan(f->szTrack2, track3, f->szPan);
  if (r == 0) {
    g_TranObj.nCardRead = 1;
  } else {
    explicit_bzero(f->szTrack2, sizeof f->szTrack2);
    explicit_bzero(f->szPan, sizeof f->szPan);
    g_TranObj.nCardRead = 0;
    r = 12;
  }
  explicit_bzero(track3, sizeof track3);
  return r;
}
