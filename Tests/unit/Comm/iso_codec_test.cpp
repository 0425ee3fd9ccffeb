// ISO 8583 codec: exact wire bytes per coder (hand-computed BCD and LLVAR),
// exact values back, lossless round trips, malformed replies rejected without
// reading past the received bytes, and the golden messages of Tests/golden
// (hostsim's codec test reads them too): the purchase compared both ways, the
// replies read, packed back and their MACs checked on OpenSSL's DES.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Des.h"
#include "IsoCodec.h"
#include "IsoFieldTable.h"
#include "golden.h"
#include "openssl_des.h"

namespace {

using Bytes = std::vector<unsigned char>;

const char kTemplate[] = "010200400124308VEK1.1.66D010350E192.168.100.106C010440F0024tel mar5390";
const unsigned char kBitmapA[8] = {0x70, 0x38, 0x05, 0x80, 0x20, 0x81, 0x90, 0x05};
const unsigned char kPinBlock[8] = {0x70, 0xE5, 0x35, 0xF9, 0xB5, 0x88, 0x9C, 0x4F};

Bytes Hex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string ToHex(const unsigned char* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}
std::string ToHex(const Bytes& v) { return ToHex(v.data(), v.size()); }

Bytes ReadGolden(const char* name) {
  std::string bytes = golden::Read(name);
  return Bytes(bytes.begin(), bytes.end());
}

// The field buffers of the golden purchase request.
void FillPurchase(IsoFieldBuffers* f) {
  memset(f, 0, sizeof *f);
  strcpy(f->szMsgCode, "0200");
  memcpy(f->ucBitMap, kBitmapA, 8);
  strcpy(f->szPan, "5894631234567890");
  strcpy(f->szProcCode, "000000");
  strcpy(f->szAmount, "000000050000");
  strcpy(f->szTraceNo, "000123");
  strcpy(f->szLocalTime, "101530");
  strcpy(f->szLocalDate, "1221");
  strcpy(f->szEntryMode, "021");
  f->ucNIIField[0] = 0x03;
  f->ucNIIField[1] = 0x00;
  strcpy(f->szField25, "10");
  strcpy(f->szTrack2, "5894631234567890=2512101");
  strcpy(f->szTermId, "1234");
  ASSERT_EQ(0, IsoSetVarField(g_IsoFieldDefinition, f, 48, kTemplate, 70));
  strcpy(f->szCurrency, "364");
  memcpy(f->ucPinBlock, kPinBlock, 8);
  ASSERT_EQ(0, IsoSetVarField(g_IsoFieldDefinition, f, 62, "14200000097531864", 17));
  // The MAC buffer of the last request: never packed.
  memset(f->ucMac, 0xEE, 8);
}

// A message of field 0 "0200", field 3 "000000" and the given fields set.
std::unique_ptr<IsoFieldBuffers> Base() {
  std::unique_ptr<IsoFieldBuffers> f(new IsoFieldBuffers());
  memset(f.get(), 0, sizeof *f);
  strcpy(f->szMsgCode, "0200");
  strcpy(f->szProcCode, "000000");
  return f;
}

int Pack(const IsoFieldBuffers* f, Bytes* out, int size = 2048) {
  out->assign((size_t)size, 0xCC);
  int len = -1;
  int r = IsoPack(g_IsoFieldDefinition, f, out->data(), size, &len);
  out->resize(r == 1 ? (size_t)len : 0);
  return r;
}

// Unpacks from a heap copy of exactly the message bytes, so ASan sees any
// read past them.
int Unpack(const Bytes& msg, IsoFieldBuffers* f, size_t n = (size_t)-1) {
  if (n > msg.size()) n = msg.size();
  std::unique_ptr<unsigned char[]> copy(new unsigned char[n ? n : 1]);
  if (n) memcpy(copy.get(), msg.data(), n);
  return IsoUnpack(g_IsoFieldDefinition, copy.get(), (int)n, f);
}

TEST(IsoCodec, golden_purchase_packs_to_the_file_bytes) {
  Bytes golden = ReadGolden("purchase_0200.bin");
  ASSERT_EQ(164u, golden.size());
  IsoFieldBuffers f;
  FillPurchase(&f);
  Bytes out;
  ASSERT_EQ(1, Pack(&f, &out));
  EXPECT_EQ(ToHex(golden), ToHex(out));
  // Field 64's bit is set, yet the message ends with field 62.
  EXPECT_EQ(0x05, out[9]);
  EXPECT_EQ('4', out.back());
}

TEST(IsoCodec, golden_purchase_unpacks_to_the_request_values) {
  Bytes golden = ReadGolden("purchase_0200.bin");
  ASSERT_FALSE(golden.empty());
  IsoFieldBuffers f;
  memset(&f, 0, sizeof f);
  int used = -1;
  ASSERT_EQ(0, IsoUnpackUsed(g_IsoFieldDefinition, golden.data(), (int)golden.size(), &f, &used));
  EXPECT_EQ(164, used);
  EXPECT_STREQ("0200", f.szMsgCode);
  EXPECT_EQ(0, memcmp(kBitmapA, f.ucBitMap, 8));
  EXPECT_STREQ("5894631234567890", f.szPan);
  EXPECT_STREQ("000000", f.szProcCode);
  EXPECT_STREQ("000000050000", f.szAmount);
  EXPECT_STREQ("000123", f.szTraceNo);
  EXPECT_STREQ("101530", f.szLocalTime);
  EXPECT_STREQ("1221", f.szLocalDate);
  EXPECT_STREQ("021", f.szEntryMode);
  EXPECT_EQ(0x03, f.ucNIIField[0]);
  EXPECT_STREQ("10", f.szField25);
  EXPECT_STREQ("5894631234567890=2512101", f.szTrack2);
  EXPECT_STREQ("1234    ", f.szTermId);
  const unsigned char* data = nullptr;
  ASSERT_EQ(70, IsoGetVarField(g_IsoFieldDefinition, &f, 48, &data));
  EXPECT_EQ(0, memcmp(kTemplate, data, 70));
  EXPECT_STREQ("364", f.szCurrency);
  EXPECT_EQ(0, memcmp(kPinBlock, f.ucPinBlock, 8));
  ASSERT_EQ(17, IsoGetVarField(g_IsoFieldDefinition, &f, 62, &data));
  EXPECT_EQ(0, memcmp("14200000097531864", data, 17));
  // Field 64 is left to the reply check.
  EXPECT_EQ(0, f.ucMac[0]);

  // And back: the unpacked buffers pack to the same bytes.
  Bytes again;
  ASSERT_EQ(1, Pack(&f, &again));
  EXPECT_EQ(ToHex(golden), ToHex(again));
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string TextHex(const std::string& s) { return ToHex(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

// A golden reply as the terminal takes it: every byte before the MAC unpacks and
// packs back to the same bytes, and the MAC over them, under the key the
// golden README names, is OpenSSL's and the terminal's own.
void CheckGoldenReply(const Bytes& reply, const char* macKeyHex, IsoFieldBuffers* f) {
  ASSERT_GT(reply.size(), 8u);
  memset(f, 0, sizeof *f);
  int used = -1;
  ASSERT_EQ(0, IsoUnpackUsed(g_IsoFieldDefinition, reply.data(), (int)reply.size(), f, &used));
  ASSERT_EQ(reply.size() - 8, (size_t)used);
  Bytes again;
  ASSERT_EQ(1, Pack(f, &again));
  EXPECT_EQ(ToHex(reply.data(), (size_t)used), ToHex(again));
  std::string key = golden::Key(macKeyHex);
  std::string mac = ToHex(reply.data() + used, 8);
  EXPECT_EQ(mac, TextHex(OpenSslRetailMac(key, Text(reply).substr(0, (size_t)used))));
  unsigned char own[8];
  ASSERT_EQ(0, CalcRetailMac(own, reply.data(), used, reinterpret_cast<const unsigned char*>(key.data())));
  EXPECT_EQ(mac, ToHex(own, 8));
}

TEST(IsoCodec, golden_approval_unpacks_to_the_reply_values_and_its_mac_verifies) {
  Bytes reply = ReadGolden(golden::kApproval);
  IsoFieldBuffers f;
  ASSERT_NO_FATAL_FAILURE(CheckGoldenReply(reply, golden::kMacKey, &f));
  EXPECT_STREQ("0210", f.szMsgCode);
  EXPECT_STREQ("000000", f.szProcCode);
  EXPECT_STREQ("000000050000", f.szAmount);
  EXPECT_STREQ("000123", f.szTraceNo);
  EXPECT_STREQ("101531", f.szLocalTime);
  EXPECT_STREQ("1221", f.szLocalDate);
  EXPECT_EQ(0x03, f.ucNIIField[0]);
  EXPECT_STREQ("355102000001", f.szRrn);
  EXPECT_STREQ("00", f.szRespCode);
  EXPECT_STREQ("1234    ", f.szTermId);
}

TEST(IsoCodec, golden_key_injection_reply_unpacks_to_the_sealed_keys_and_its_mac_verifies) {
  Bytes reply = ReadGolden(golden::kKeyInjection);
  IsoFieldBuffers f;
  ASSERT_NO_FATAL_FAILURE(CheckGoldenReply(reply, golden::kMasterKey, &f));
  EXPECT_STREQ("0810", f.szMsgCode);
  EXPECT_STREQ("990000", f.szProcCode);
  EXPECT_STREQ("000122", f.szTraceNo);
  EXPECT_STREQ("101528", f.szLocalTime);
  EXPECT_STREQ("00", f.szRespCode);
  EXPECT_STREQ("1234    ", f.szTermId);
  EXPECT_STREQ("000000000012345", f.szMerchantId);
  // Tags 45, 46, 47: the working MAC, PIN and data keys, each under its master key.
  auto sealed = [](const char* under, const char* clear) {
    return TextHex(OpenSslTripleDes(golden::Key(under), golden::Key(clear), true));
  };
  std::string expected = "4520" + sealed(golden::kMasterKey, golden::kMacKey) + "4620" +
                         sealed(golden::kMasterPinKey, golden::kPinKey) + "4720" +
                         sealed(golden::kMasterKey, golden::kDataKey);
  const unsigned char* data = nullptr;
  int n = IsoGetVarField(g_IsoFieldDefinition, &f, 48, &data);
  ASSERT_GT(n, 0);
  EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(data), (size_t)n));
}

// One coder per row: the field's value, its wire bytes (prefix and data) and
// the value read back when it differs (text padded, hex upper-cased).
struct CoderCase {
  int field;
  std::string value;  // text; for raw fields the bytes in hex
  std::string wire;   // hex
  std::string back;   // "" = value
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string HexOf(const std::string& text) {
  return ToHex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

const std::string k173 = Repeat("A", 173), k900 = Repeat("x", 900);

const CoderCase kCoders[] = {
    {2, "5894631234567890", "165894631234567890", ""},         // LLVAR track, even
    {2, "5894631234567890123", "1958946312345678901230", ""},  // 19 + 10 bytes
    {35, "5894631234567890=2512101",
     "24589463123456789"
     "0D2512101",
     ""},
    {22, "021", "0021", ""},  // fixed numeric, odd max
    {11, "000123", "000123", ""},
    {4, "000000050000", "000000050000", ""},
    {4, "500", "000000000500", "000000000500"},  // right-aligned, zero-filled
    {3, "00000a", "00000A", "00000A"},           // hex letters of either case
    {0, "0210", "0210", ""},
    {41, "1234", HexOf("1234    "), "1234    "},  // fixed text, space-padded
    {39, "00", "3030", ""},
    {24, "0300", "0300", ""},  // fixed raw
    {52, "70E535F9B5889C4F", "70E535F9B5889C4F", ""},
    {48, HexOf(k173), "0173" + HexOf(k173), ""},  // LLLVAR 173 -> 01 73
    {48, HexOf(k900), "0900" + HexOf(k900), ""},  // LLLVAR 900 -> 09 00
    {62, HexOf("14200000097531864"), "0017" + HexOf("14200000097531864"), ""},
    {63, Repeat("5A", 1000), "1000" + Repeat("5A", 1000), ""},  // the largest field whole
};

bool IsRaw(int field) { return FindIsoFieldDef(g_IsoFieldDefinition, (uint32_t)field)->ucType == ISO_TYPE_RAW; }
bool IsVar(int field) { return FindIsoFieldDef(g_IsoFieldDefinition, (uint32_t)field)->ucLenFormat != ISO_LEN_FIXED; }

void SetField(IsoFieldBuffers* f, int field, const std::string& value) {
  unsigned char* buf = IsoFieldBuffer(g_IsoFieldDefinition, f, (uint32_t)field);
  if (IsRaw(field)) {
    Bytes b = Hex(value);
    if (IsVar(field))
      ASSERT_EQ(0, IsoSetVarField(g_IsoFieldDefinition, f, (uint32_t)field, b.data(), (int)b.size()));
    else
      memcpy(buf, b.data(), b.size());
  } else {
    strcpy(reinterpret_cast<char*>(buf), value.c_str());
  }
  if (field != 0 && field != 1 && field != 3) BitmapSetBit(f->ucBitMap, field);
}

std::string FieldValue(const IsoFieldBuffers* f, int field) {
  const unsigned char* buf = IsoFieldBufferConst(g_IsoFieldDefinition, f, (uint32_t)field);
  if (!IsRaw(field)) return reinterpret_cast<const char*>(buf);
  if (!IsVar(field)) return ToHex(buf, FindIsoFieldDef(g_IsoFieldDefinition, (uint32_t)field)->usMaxLen);
  const unsigned char* data = nullptr;
  int n = IsoGetVarField(g_IsoFieldDefinition, f, (uint32_t)field, &data);
  return ToHex(data, (size_t)n);
}

// Where the field under test lies in a message of fields 0, 3 and itself.
size_t FieldStart(int field) { return field == 0 ? 0 : field <= 3 ? 10 : 13; }

TEST(IsoCodec, each_coder_packs_exact_bytes_unpacks_exact_value_and_round_trips) {
  for (const CoderCase& c : kCoders) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " value " + c.value.substr(0, 40));
    auto f = Base();
    SetField(f.get(), c.field, c.value);
    Bytes out;
    ASSERT_EQ(1, Pack(f.get(), &out));
    Bytes wire = Hex(c.wire);
    size_t at = FieldStart(c.field);
    ASSERT_GE(out.size(), at + wire.size());
    EXPECT_EQ(c.wire, ToHex(out.data() + at, wire.size()));
    size_t expected = 13 + (c.field == 0 || c.field == 3 ? 0 : wire.size());
    EXPECT_EQ(expected, out.size());

    auto back = Base();
    memset(back.get(), 0x5A, sizeof *back);
    ASSERT_EQ(0, Unpack(out, back.get()));
    EXPECT_EQ(c.back.empty() ? c.value : c.back, FieldValue(back.get(), c.field));

    Bytes again;
    ASSERT_EQ(1, Pack(back.get(), &again));
    EXPECT_EQ(ToHex(out), ToHex(again));
  }
}

// Requests that must not be built, with the result naming the field.
struct PackFailure {
  const char* what;
  int field;
  std::string value;
  int result;
};

const PackFailure kPackFailures[] = {
    {"empty processing code, bit 3 clear", 3, "", -3},
    {"empty message type", 0, "", 0},
    {"five-digit message type", 0, "02000", 0},
    {"901 characters of field 48", 48, HexOf(Repeat("x", 901)), -48},
    {"20-digit card number", 2, "58946312345678901234", -2},
    {"empty card number with bit 2 set", 2, "", -2},
    {"nine-character terminal id", 41, "123456789", -41},
    {"letter outside hex in an amount", 4, "00000000005x", -4},
    {"empty field 62 with bit 62 set", 62, "", -62},
};

TEST(IsoCodec, pack_rejects_empty_or_overlong_fields_with_their_number) {
  for (const PackFailure& c : kPackFailures) {
    SCOPED_TRACE(c.what);
    auto f = Base();
    unsigned char* buf = IsoFieldBuffer(g_IsoFieldDefinition, f.get(), (uint32_t)c.field);
    if (IsRaw(c.field) && IsVar(c.field)) {
      Bytes b = Hex(c.value);
      // Written past IsoSetVarField's bound on purpose: a stored length above the maximum.
      buf[0] = (unsigned char)(b.size() >> 8);
      buf[1] = (unsigned char)b.size();
      if (!b.empty()) memcpy(buf + 2, b.data(), b.size() < 900 ? b.size() : 900);
      if (c.field != 0 && c.field != 3) BitmapSetBit(f->ucBitMap, c.field);
    } else {
      memset(buf, 0, FindIsoFieldDef(g_IsoFieldDefinition, (uint32_t)c.field)->usMaxLen + 2u);
      if (!c.value.empty()) memcpy(buf, c.value.data(), c.value.size());
      if (c.field != 0 && c.field != 3) BitmapSetBit(f->ucBitMap, c.field);
    }
    Bytes out;
    EXPECT_EQ(c.result, Pack(f.get(), &out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(IsoCodec, pack_reports_the_field_that_does_not_fit_and_never_sets_a_secondary_bitmap) {
  IsoFieldBuffers f;
  FillPurchase(&f);
  Bytes out;
  // 164 bytes needed; field 62 (19 bytes) starts at 145.
  EXPECT_EQ(-62, Pack(&f, &out, 150));
  EXPECT_EQ(1, Pack(&f, &out, 164));
  f.ucBitMap[0] |= 0x80;
  EXPECT_EQ(-1, Pack(&f, &out));
}

// Reads the golden request as a reply; every malformed variant is unusable
// and read only within its bytes.
TEST(IsoCodec, unpack_rejects_truncation_at_every_byte) {
  Bytes golden = ReadGolden("purchase_0200.bin");
  ASSERT_EQ(164u, golden.size());
  for (size_t n = 0; n < golden.size(); ++n) {
    IsoFieldBuffers f;
    EXPECT_LT(Unpack(golden, &f, n), 0) << "cut at " << n;
  }
  IsoFieldBuffers f;
  EXPECT_EQ(0, Unpack(golden, &f));
}

struct ReplyDefect {
  const char* what;
  size_t at;          // byte of the golden message replaced
  std::string bytes;  // hex
  int result;
};

// Golden offsets: 2 bitmap, 10 field 2 prefix, 41 field 35 prefix, 62 field 48 prefix, 145 field 62 prefix.
const ReplyDefect kReplyDefects[] = {
    {"secondary bitmap announced", 2, "F0", -1},
    {"0x9F LLVAR prefix", 10, "9F", -2},
    {"LLVAR 20 above the card number maximum", 10, "20", -2},
    {"0x9F LLLVAR first byte", 62, "9F", -48},
    {"LLLVAR low byte 0x0A", 62, "000A", -48},
    {"LLLVAR 901 above field 48 maximum", 62, "0901", -48},
    {"LLVAR 38 above the track 2 maximum", 41, "38", -35},
    {"LLLVAR 150 running past the message", 145, "0150", -62},
};

TEST(IsoCodec, unpack_rejects_bad_length_nibbles_secondary_bitmap_and_overruns) {
  Bytes golden = ReadGolden("purchase_0200.bin");
  ASSERT_EQ(164u, golden.size());
  for (const ReplyDefect& c : kReplyDefects) {
    SCOPED_TRACE(c.what);
    Bytes msg = golden;
    Bytes patch = Hex(c.bytes);
    memcpy(msg.data() + c.at, patch.data(), patch.size());
    IsoFieldBuffers f;
    memset(&f, 0, sizeof f);
    EXPECT_EQ(c.result, Unpack(msg, &f));
  }
}

TEST(IsoCodec, unpack_clears_present_buffers_whole_and_keeps_absent_ones) {
  // A reply: 0210, bits 3, 11, 39 and 48.
  auto reply = Base();
  strcpy(reply->szMsgCode, "0210");
  strcpy(reply->szTraceNo, "000123");
  strcpy(reply->szRespCode, "00");
  ASSERT_EQ(0, IsoSetVarField(g_IsoFieldDefinition, reply.get(), 48, "ab", 2));
  BitmapSetBit(reply->ucBitMap, 11);
  BitmapSetBit(reply->ucBitMap, 39);
  BitmapSetBit(reply->ucBitMap, 48);
  Bytes msg;
  ASSERT_EQ(1, Pack(reply.get(), &msg));

  // Unpacked over a request whose buffers hold other data.
  IsoFieldBuffers f;
  memset(&f, 0x7E, sizeof f);
  strcpy(f.szRespCode, "-3");
  ASSERT_EQ(0, Unpack(msg, &f));
  EXPECT_EQ(0, memcmp("00\0\0", f.szRespCode, 4));
  EXPECT_EQ(0, memcmp("000123\0\0", f.szTraceNo, 8));
  const unsigned char* data = nullptr;
  ASSERT_EQ(2, IsoGetVarField(g_IsoFieldDefinition, &f, 48, &data));
  for (size_t i = 4; i < sizeof f.ucField48; ++i) ASSERT_EQ(0, f.ucField48[i]) << i;
  // Absent fields keep what the request held.
  for (unsigned char b : f.ucField54) ASSERT_EQ(0x7E, b);
  for (unsigned char b : f.szPan) ASSERT_EQ(0x7E, b);

  // Without bit 39 the request's "-3" survives.
  BitmapClearBit(reply->ucBitMap, 39);
  ASSERT_EQ(1, Pack(reply.get(), &msg));
  strcpy(f.szRespCode, "-3");
  ASSERT_EQ(0, Unpack(msg, &f));
  EXPECT_STREQ("-3", f.szRespCode);
}

TEST(IsoCodec, fields_without_a_table_row_are_skipped_both_ways) {
  auto f = Base();
  BitmapSetBit(f->ucBitMap, 8);  // no row for 8, 15 or 53
  BitmapSetBit(f->ucBitMap, 15);
  BitmapSetBit(f->ucBitMap, 53);
  Bytes out;
  ASSERT_EQ(1, Pack(f.get(), &out));
  EXPECT_EQ(13u, out.size());
  IsoFieldBuffers back;
  memset(&back, 0, sizeof back);
  EXPECT_EQ(0, Unpack(out, &back));
  EXPECT_STREQ("000000", back.szProcCode);
}

TEST(IsoFieldTable, lookup_stops_at_the_end_row_and_variable_fields_are_bounded) {
  EXPECT_EQ(nullptr, FindIsoFieldDef(g_IsoFieldDefinition, 8));
  EXPECT_EQ(nullptr, FindIsoFieldDef(g_IsoFieldDefinition, ISO_FIELD_END));
  ASSERT_NE(nullptr, FindIsoFieldDef(g_IsoFieldDefinition, 64));
  EXPECT_EQ(ISO_TYPE_END, g_IsoFieldDefinition[ISO_FIELD_COUNT].ucType);
  EXPECT_EQ(0u, g_IsoFieldDefinition[ISO_FIELD_COUNT + 1].uiFieldNo);
  EXPECT_EQ(-1, IsoFieldOffset(g_IsoFieldDefinition, 8));

  TranObj t;
  memset(&t, 0, sizeof t);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&t) + 5056, IsoFieldBuffer(g_IsoFieldDefinition, &t.IsoFields, 48));
  std::string big(901, 'x');
  EXPECT_EQ(-1, IsoSetVarField(g_IsoFieldDefinition, &t.IsoFields, 48, big.data(), 901));
  EXPECT_EQ(0, t.IsoFields.ucField48[1]);
  EXPECT_EQ(-1, IsoSetVarField(g_IsoFieldDefinition, &t.IsoFields, 41, "1234", 4));
  ASSERT_EQ(0, IsoSetVarField(g_IsoFieldDefinition, &t.IsoFields, 48, big.data(), 900));
  EXPECT_EQ(0x03, t.IsoFields.ucField48[0]);
  EXPECT_EQ(0x84, t.IsoFields.ucField48[1]);
  // A stored length above the maximum reads as the maximum.
  t.IsoFields.ucField62[0] = 0xFF;
  const unsigned char* data = nullptr;
  EXPECT_EQ(200, IsoGetVarField(g_IsoFieldDefinition, &t.IsoFields, 62, &data));
}

}  // namespace
