// The ISO 8583 field table: one constant row per field the terminal can carry
// (number, data type, length format, maximum length). The same rows fix the
// wire encoding (IsoCodec.h) and the layout of the field buffers in TranObj:
// each row owns maximum + 2 bytes of IsoFieldBuffers, in table order, so a
// field's buffer is found from the table alone.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "TranObj.h"

// Data types.
#define ISO_TYPE_TEXT 0     // ASCII characters
#define ISO_TYPE_RAW 1      // raw bytes
#define ISO_TYPE_NUMERIC 2  // two digits per byte
#define ISO_TYPE_TRACK 3    // two characters per byte, low four bits of each
#define ISO_TYPE_END 5      // end of table

// Length formats.
#define ISO_LEN_LLVAR 0   // one BCD byte
#define ISO_LEN_LLLVAR 1  // two bytes: hundreds digit, then two BCD digits
#define ISO_LEN_FIXED 2   // no prefix, always the maximum

#define ISO_FIELD_TABLE_SIZE 65    // room in the table, rows after the end row are zero
#define ISO_FIELD_COUNT 51         // rows before the end row
#define ISO_FIELD_END 0xFFFFFFFFu  // number of the end row

typedef struct IsoFieldDef {
  uint32_t uiFieldNo;   // field number
  uint8_t ucType;       // ISO_TYPE_*
  uint8_t ucLenFormat;  // ISO_LEN_*
  uint16_t usMaxLen;    // characters (text, numeric, track) or bytes (raw)
} IsoFieldDef;

// The table of both releases: 51 rows in ascending field order, then the end
// row {ISO_FIELD_END, ISO_TYPE_END, 0, 0}.
extern const IsoFieldDef g_IsoFieldDefinition[ISO_FIELD_TABLE_SIZE];

// The row of field n, or NULL; a linear search that stops at the end row (and
// after ISO_FIELD_TABLE_SIZE rows whatever the table holds).
const IsoFieldDef* FindIsoFieldDef(const IsoFieldDef* table, uint32_t n);

// Offset of field n's buffer inside IsoFieldBuffers (the sum of maximum + 2 of
// the rows before it), or -1 when the table has no row n or the buffer would
// not fit inside IsoFieldBuffers.
int IsoFieldOffset(const IsoFieldDef* table, uint32_t n);

// Field n's buffer (maximum + 2 bytes) inside fields, or NULL as above.
unsigned char* IsoFieldBuffer(const IsoFieldDef* table, IsoFieldBuffers* fields, uint32_t n);
const unsigned char* IsoFieldBufferConst(const IsoFieldDef* table, const IsoFieldBuffers* fields, uint32_t n);

// Variable-length raw fields (46-48, 54, 60-63): the buffer holds a 2-byte
// big-endian length, then the data.
// Stores len bytes of data as field n: 0, or -1 when n is not a variable raw
// field of the table or len exceeds its maximum (the buffer is then unchanged).
int IsoSetVarField(const IsoFieldDef* table, IsoFieldBuffers* fields, uint32_t n, const void* data, int len);
// Field n's data and its length (the stored length, bounded by the maximum);
// -1 and *data NULL when n is not a variable raw field of the table.
int IsoGetVarField(const IsoFieldDef* table, const IsoFieldBuffers* fields, uint32_t n, const unsigned char** data);
