// The ISO 8583 field table and the lookup of each field's buffer. The buffer
// offsets follow from the table; the checks below pin them to the TranObj
// layout, which is also the layout of every stored record.
#include "IsoFieldTable.h"

#include <string.h>

#include "HexBcd.h"

constexpr IsoFieldDef g_IsoFieldDefinition[ISO_FIELD_TABLE_SIZE] = {
    {0, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 4},   {1, ISO_TYPE_RAW, ISO_LEN_FIXED, 8},
    {2, ISO_TYPE_TRACK, ISO_LEN_LLVAR, 19},    {3, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 6},
    {4, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 12},  {5, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 12},
    {6, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 12},  {7, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 10},
    {9, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 8},   {10, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 8},
    {11, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 6},  {12, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 6},
    {13, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 4},  {14, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 4},
    {16, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 4},  {17, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 4},
    {19, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 3},  {20, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 3},
    {21, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 3},  {22, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 3},
    {23, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 3},  {24, ISO_TYPE_RAW, ISO_LEN_FIXED, 2},
    {25, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 2},  {26, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 2},
    {27, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 11}, {28, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 8},
    {29, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 8},  {32, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 8},
    {33, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 11}, {34, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 28},
    {35, ISO_TYPE_TRACK, ISO_LEN_LLVAR, 37},   {37, ISO_TYPE_TEXT, ISO_LEN_FIXED, 12},
    {38, ISO_TYPE_TEXT, ISO_LEN_FIXED, 6},     {39, ISO_TYPE_TEXT, ISO_LEN_FIXED, 2},
    {41, ISO_TYPE_TEXT, ISO_LEN_FIXED, 8},     {42, ISO_TYPE_TEXT, ISO_LEN_FIXED, 15},
    {43, ISO_TYPE_NUMERIC, ISO_LEN_FIXED, 40}, {44, ISO_TYPE_RAW, ISO_LEN_FIXED, 2},
    {46, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 900},   {47, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 900},
    {48, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 900},   {49, ISO_TYPE_TEXT, ISO_LEN_FIXED, 3},
    {50, ISO_TYPE_TEXT, ISO_LEN_FIXED, 3},     {51, ISO_TYPE_TEXT, ISO_LEN_FIXED, 3},
    {52, ISO_TYPE_RAW, ISO_LEN_FIXED, 8},      {54, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 900},
    {60, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 200},   {61, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 999},
    {62, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 200},   {63, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 1000},
    {64, ISO_TYPE_RAW, ISO_LEN_LLLVAR, 8},     {ISO_FIELD_END, ISO_TYPE_END, 0, 0},
};

namespace {

// Offset of field n's buffer in IsoFieldBuffers, or -1; usable at compile time.
constexpr int OffsetOf(const IsoFieldDef* table, uint32_t n) {
  // Each row takes its maximum plus 2 bytes, room for a terminator or a 2-byte length. Fields 0 to
  // 3 take 6, 10, 21 and 8 bytes, so field 2 starts at 16 and field 4 at 45.
  int offset = 0;
  for (int i = 0; i < ISO_FIELD_TABLE_SIZE && table[i].ucType != ISO_TYPE_END; ++i) {
    int size = table[i].usMaxLen + 2;
    // Tested before the field number, so a matching row whose buffer would run past the structure
    // also gives -1.
    if (offset + size > (int)sizeof(IsoFieldBuffers)) return -1;
    if (table[i].uiFieldNo == n) return offset;
    offset += size;
  }
  return -1;
}

// Must stop at the end row, because the unused rows after it are zero and would otherwise count as
// text rows for field 0. A table without an end row counts as 65.
constexpr int RowCount(const IsoFieldDef* table) {
  int i = 0;
  while (i < ISO_FIELD_TABLE_SIZE && table[i].ucType != ISO_TYPE_END) ++i;
  return i;
}

// Equal numbers fail too: the lookups return the first match, so the buffer of a second row with
// the same number could never be reached.
constexpr bool Ascending(const IsoFieldDef* table) {
  for (int i = 1; i < RowCount(table); ++i)
    if (table[i].uiFieldNo <= table[i - 1].uiFieldNo) return false;
  return true;
}

constexpr int TotalSize(const IsoFieldDef* table) {
  int total = 0;
  for (int i = 0; i < RowCount(table); ++i) total += table[i].usMaxLen + 2;
  return total;
}

#define ISO_BUFFER_AT(n, member)                                                                     \
  static_assert(OffsetOf(g_IsoFieldDefinition, n) == offsetof(IsoFieldBuffers, member) &&            \
                    2832 + offsetof(IsoFieldBuffers, member) == offsetof(TranObj, IsoFields.member), \
                "field " #n " buffer offset")

static_assert(RowCount(g_IsoFieldDefinition) == ISO_FIELD_COUNT, "51 rows before the end row");
static_assert(Ascending(g_IsoFieldDefinition), "rows in ascending field order");
// Equality leaves no spare or padding bytes at the end, so with this table the bound in OffsetOf
// never rejects a row.
static_assert(TotalSize(g_IsoFieldDefinition) == sizeof(IsoFieldBuffers), "buffers fill IsoFields");
static_assert(offsetof(TranObj, IsoFields) == 2832, "IsoFields at 2832");

ISO_BUFFER_AT(0, szMsgCode);
ISO_BUFFER_AT(1, ucBitMap);
ISO_BUFFER_AT(2, szPan);
ISO_BUFFER_AT(3, szProcCode);
ISO_BUFFER_AT(4, szAmount);
ISO_BUFFER_AT(5, szField5);
ISO_BUFFER_AT(6, szField6);
ISO_BUFFER_AT(7, szField7);
ISO_BUFFER_AT(9, szField9);
ISO_BUFFER_AT(10, szField10);
ISO_BUFFER_AT(11, szTraceNo);
ISO_BUFFER_AT(12, szLocalTime);
ISO_BUFFER_AT(13, szLocalDate);
ISO_BUFFER_AT(14, szField14);
ISO_BUFFER_AT(16, szField16);
ISO_BUFFER_AT(17, szField17);
ISO_BUFFER_AT(19, szField19);
ISO_BUFFER_AT(20, szField20);
ISO_BUFFER_AT(21, szField21);
ISO_BUFFER_AT(22, szEntryMode);
ISO_BUFFER_AT(23, szField23);
ISO_BUFFER_AT(24, ucNIIField);
ISO_BUFFER_AT(25, szField25);
ISO_BUFFER_AT(26, szField26);
ISO_BUFFER_AT(27, szField27);
ISO_BUFFER_AT(28, szField28);
ISO_BUFFER_AT(29, szField29);
ISO_BUFFER_AT(32, szField32);
ISO_BUFFER_AT(33, szField33);
ISO_BUFFER_AT(34, szField34);
ISO_BUFFER_AT(35, szTrack2);
ISO_BUFFER_AT(37, szRrn);
ISO_BUFFER_AT(38, szField38);
ISO_BUFFER_AT(39, szRespCode);
ISO_BUFFER_AT(41, szTermId);
ISO_BUFFER_AT(42, szMerchantId);
ISO_BUFFER_AT(43, szField43);
ISO_BUFFER_AT(44, ucField44);
ISO_BUFFER_AT(46, ucField46);
ISO_BUFFER_AT(47, ucField47);
ISO_BUFFER_AT(48, ucField48);
ISO_BUFFER_AT(49, szCurrency);
ISO_BUFFER_AT(50, szField50);
ISO_BUFFER_AT(51, szField51);
ISO_BUFFER_AT(52, ucPinBlock);
ISO_BUFFER_AT(54, ucField54);
ISO_BUFFER_AT(60, ucField60);
ISO_BUFFER_AT(61, ucField61);
ISO_BUFFER_AT(62, ucField62);
ISO_BUFFER_AT(63, ucField63);
ISO_BUFFER_AT(64, ucMac);

#undef ISO_BUFFER_AT

// Accepts null so that the result of FindIsoFieldDef can be passed straight in; an unknown field
// number then counts as not variable.
bool IsVarRaw(const IsoFieldDef* def) {
  return def != nullptr && def->ucType == ISO_TYPE_RAW && def->ucLenFormat != ISO_LEN_FIXED;
}

}  // namespace

const IsoFieldDef* FindIsoFieldDef(const IsoFieldDef* table, uint32_t n) {
  if (table == nullptr) return nullptr;
  for (int i = 0; i < ISO_FIELD_TABLE_SIZE && table[i].ucType != ISO_TYPE_END; ++i)
    if (table[i].uiFieldNo == n) return &table[i];
  return nullptr;
}

int IsoFieldOffset(const IsoFieldDef* table, uint32_t n) { return table == nullptr ? -1 : OffsetOf(table, n); }

unsigned char* IsoFieldBuffer(const IsoFieldDef* table, IsoFieldBuffers* fields, uint32_t n) {
  int offset = IsoFieldOffset(table, n);
  if (fields == nullptr || offset < 0) return nullptr;
  return reinterpret_cast<unsigned char*>(fields) + offset;
}

const unsigned char* IsoFieldBufferConst(const IsoFieldDef* table, const IsoFieldBuffers* fields, uint32_t n) {
  int offset = IsoFieldOffset(table, n);
  if (fields == nullptr || offset < 0) return nullptr;
  return reinterpret_cast<const unsigned char*>(fields) + offset;
}

int IsoSetVarField(const IsoFieldDef* table, IsoFieldBuffers* fields, uint32_t n, const void* data, int len) {
  const IsoFieldDef* def = FindIsoFieldDef(table, n);
  unsigned char* buf = IsoFieldBuffer(table, fields, n);
  if (!IsVarRaw(def) || buf == nullptr || len < 0 || len > def->usMaxLen) return -1;
  if (len > 0 && data == nullptr) return -1;
  WriteU16BE(buf, (uint16_t)len);
  if (len > 0) memmove(buf + 2, data, (size_t)len);
  return 0;
}

int IsoGetVarField(const IsoFieldDef* table, const IsoFieldBuffers* fields, uint32_t n, const unsigned char** data) {
  const IsoFieldDef* def = FindIsoFieldDef(table, n);
  const unsigned char* buf = IsoFieldBufferConst(table, fields, n);
  if (!IsVarRaw(def) || buf == nullptr) {
    if (data != nullptr) *data = nullptr;
    return -1;
  }
  if (data != nullptr) *data = buf + 2;
  int len = ReadU16BE(buf);
  return len > def->usMaxLen ? def->usMaxLen : len;
}
