// ISO 8583 message body codec: field buffers <-> message type, primary bitmap
// and fields 2 to 63, driven only by the field table. Pure functions over the
// buffers they are given: no socket, no global state, no log. Field 64 (the
// MAC) is never packed or unpacked here; the packet builder appends it and the
// reply check verifies it.
#pragma once

#include <stdint.h>

#include "IsoFieldTable.h"

// Packs fields 0, 1 and 3 always, and every other field 2-63 whose bit is set
// in the field-1 bitmap, into out (outSize bytes).
// Returns:
//   1  built; *outLen := the byte count;
//   0  field 0 (message type) empty or too long;
//  -n  field n empty, longer than its maximum, or not fitting in outSize.
// Only a result of 1 is a built message: callers treat every other result as
// "request not built" (CommResult 4) and send nothing. A failed pack leaves
// *outLen 0; out holds only the fields before the failing one.
int IsoPack(const IsoFieldDef* table, const IsoFieldBuffers* fields, unsigned char* out, int outSize, int* outLen);

// Unpacks a reply that begins with the 2-byte message type and the 8-byte
// primary bitmap into fields. Reads nothing at or past in + inLen.
// Each field present in the reply (0, 1, 3 and those with their bit set) has
// its whole buffer (maximum + 2) cleared, then filled; absent fields keep what
// they held, so a reply unpacked over its request keeps the request's values.
// Returns 0 when every present field was read, else the reply is unusable:
//  -1  fewer than 10 bytes, or bit 1 set (a secondary bitmap is not accepted);
//  -n  field n's length prefix holds a non-BCD nibble or exceeds the maximum,
//      or field n runs past the received bytes.
// Fields before the failing one are already written: unpack into a copy.
int IsoUnpack(const IsoFieldDef* table, const unsigned char* in, int inLen, IsoFieldBuffers* fields);

// As IsoUnpack; on success *used := the bytes taken by fields 0-63, so a
// caller can find the MAC of bit 64 right after them.
int IsoUnpackUsed(const IsoFieldDef* table, const unsigned char* in, int inLen, IsoFieldBuffers* fields, int* used);
