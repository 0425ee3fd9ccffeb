// The diagnostic output after a reply was received, as the earlier release
// writes it: "trans1 :" and the transaction type, then, for the types whose
// replies are looked at this way, the received bytes in hexadecimal. Card data
// never reaches the output: the bytes of the card number (field 2), track 2
// (field 35) and the PIN block (field 52) are written as "**", and a reply whose
// fields cannot be walked is shown by its byte count alone.
#include <stdio.h>

#include "Bitmap.h"
#include "Framing.h"
#include "IsoFieldTable.h"
#include "PacketExchange.h"

namespace {

const int kTpduLen = 5;
const int kMacLen = 8;

// Types whose replies are not dumped.
bool DumpsNothing(int type) {
  switch (type) {
    case 1:
    case 8:
    case 13:
    case 25:
    case 36:
    case 37:
    case 38:
    case 39: return true;
    default: return false;
  }
}

int BcdValue(unsigned char b) {
  int hi = b >> 4, lo = b & 0x0F;
  return (hi > 9 || lo > 9) ? -1 : hi * 10 + lo;
}

bool IsCardData(uint32_t n) { return n == 2 || n == 35 || n == 52; }

// Fields 0, 1 and 3 are carried whatever the bitmap says; 64 (the MAC) is not a
// field of the walk.
bool Carried(const unsigned char* bitmap, uint32_t n) {
  if (n > 63) return false;
  if (n == 0 || n == 1 || n == 3) return true;
  return BitmapTestBit(bitmap, (int)n) != 0;
}

// Walks the fields of the message (len bytes) and marks the data bytes of the
// card-data fields in hidden[]; false when the fields do not fill the message
// exactly (with the 8-byte MAC when bit 64 is set).
bool MarkCardData(const unsigned char* msg, int len, bool* hidden) {
  if (len < 10) return false;
  const unsigned char* bitmap = msg + 2;
  if ((bitmap[0] & 0x80) != 0) return false;
  int pos = 0;
  for (int i = 0; i < ISO_FIELD_TABLE_SIZE && g_IsoFieldDefinition[i].ucType != ISO_TYPE_END; ++i) {
    const IsoFieldDef* def = &g_IsoFieldDefinition[i];
    uint32_t n = def->uiFieldNo;
    if (!Carried(bitmap, n)) continue;
    int fieldLen = def->usMaxLen;
    if (def->ucLenFormat == ISO_LEN_LLVAR) {
      if (len - pos < 1) return false;
      fieldLen = BcdValue(msg[pos]);
      pos += 1;
    } else if (def->ucLenFormat == ISO_LEN_LLLVAR) {
      if (len - pos < 2) return false;
      int hi = BcdValue(msg[pos]), lo = BcdValue(msg[pos + 1]);
      fieldLen = (hi < 0 || lo < 0) ? -1 : hi * 100 + lo;
      pos += 2;
    }
    if (fieldLen < 0 || fieldLen > def->usMaxLen) return false;
    bool packed = def->ucType == ISO_TYPE_NUMERIC || def->ucType == ISO_TYPE_TRACK;
    int bytes = def->ucLenFormat == ISO_LEN_FIXED ? def->usMaxLen : fieldLen;
    if (packed) bytes = (bytes + 1) / 2;
    if (len - pos < bytes) return false;
    if (IsCardData(n))
      for (int b = 0; b < bytes; ++b) hidden[pos + b] = true;
    pos += bytes;
  }
  int mac = BitmapTestBit(bitmap, 64) ? kMacLen : 0;
  return pos + mac == len;
}

}  // namespace

void RecvPacketDump(const TranObj* rec, const unsigned char* buffer, int count) {
  printf("trans1 :%d\n", (int)rec->TransType);
  if (DumpsNothing((int)rec->TransType) || buffer == NULL || count <= 0) return;
  if (count > PACKET_BUFF_SIZE) count = PACKET_BUFF_SIZE;
  // The received bytes: the length prefix on media that carry one, the TPDU,
  // then the message.
  int start = 0, end = count;
  if (IsPrefixedMedium(rec->nCommType)) {
    if (count < 2) return (void)printf("received %d bytes\n", count);
    int declared = (buffer[0] << 8) | buffer[1];
    if (declared > count - 2) return (void)printf("received %d bytes\n", count);
    start = 2;
    end = 2 + declared;
  }
  static thread_local bool hidden[PACKET_BUFF_SIZE];
  for (int i = 0; i < count; ++i) hidden[i] = false;
  if (end - start < kTpduLen ||
      !MarkCardData(buffer + start + kTpduLen, end - start - kTpduLen, hidden + start + kTpduLen)) {
    printf("received %d bytes\n", count);
    return;
  }
  // Bytes past the declared length are not part of the reply: counted only.
  for (int i = 0; i < end; ++i) {
    if (hidden[i])
      fputs("**", stdout);
    else
      printf("%02X", buffer[i]);
    putchar((i + 1) % 32 == 0 || i + 1 == end ? '\n' : ' ');
  }
  if (end < count) printf("and %d bytes more\n", count - end);
}
