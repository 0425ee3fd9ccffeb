// Request builders over a real configuration store and platform identity in a
// temporary terminal home: every message kind's type, processing code, bitmap,
// fields 48, 49, 62 and 25; the common fields of a first request and the
// golden purchase they pack into; the reversal and advice dispatch; requests
// that cannot be formed and so are never packed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Calendar.h"
#include "IsoCodec.h"
#include "ReleaseName.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace {

// The terminal-information text each release opens field 48 with.
const std::string kTemplate = strcmp(ReleaseName(), "QELPOS-legacy") == 0
                                  ? "010202400124308JUN1.2.06D010350E192.168.100.106C010440F0024tel mar5390"
                                  : "010200400124308VEK1.1.66D010350E192.168.100.106C010440F0024tel mar5390";
const char kSheba[] = "IR120170000000123456789012";  // 26 characters

// The bytes are parted by single spaces, with none at either end, which is the form of the bitmap
// constants and of the golden message.
std::string Hex(const unsigned char* p, int n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// A variable field starts with its length in two bytes, high byte first: 00 46 is 70 characters. A
// zeroed field therefore reads as an empty string, which the rows without a builder rely on.
std::string VarText(const uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field) + 2, size_t(field[0]) << 8 | field[1]);
}

// Read from the terminal's clock, which SetUp sets, so the result does not depend on the day the
// tests run.
std::string Today() {
  char date[16] = {0}, time[16] = {0};
  GetDateTimeText(date, time);
  return date;
}

// The tests share the globals g_TranObj and g_BitMap with the builders, so SetUp clears both after
// it has written the key and identity files, reopened the store and filled in the host's values.
class RequestBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    // Field 62 ends in this serial, padded with zeros to 12 characters: 14, the request code 200
    // and 000097531864 make 14200000097531864.
    WriteFileBytes(home_.path("keys/identity.txt"), "SERIAL=97531864\n");
    ReopenStore();
    Put("ACQS._1.HOST.TID", "1234");
    Put("ACQS._1.HOST.MID", "000000000012345");
    Put("ACQS._1.HOST.NII", "0003");
    Put("ACQS._1.HOST.TPDU", "6000030000");
    // The number in the key is the index a record holds in nShebaIdx; Seed sets it to 2 to reach
    // this entry.
    Put("SHEBA._2.ID", std::string(kSheba) + "XYZ");  // only 26 characters are sent
    // YYMMDDhhmmss: 21 December 2026, 17:05:00. The clock runs on from here, so the tests leave
    // the seconds open.
    ASSERT_EQ(SetDateTimeText("261221170500"), 0);
    memset(&g_TranObj, 0, sizeof g_TranObj);
    memset(g_BitMap, 0, sizeof g_BitMap);
  }
  void TearDown() override { memset(&g_TranObj, 0, sizeof g_TranObj); }

  // The assertion ends Put and not its caller; the key in the message tells which value was not
  // stored.
  static void Put(const char* key, const std::string& v) {
    ASSERT_EQ(PutCfgData(key, v.data(), int(v.size())), 0) << key;
  }
  // A record as the flows leave it before the builder runs.
  static void Seed(TranObj* rec, const char* product) {
    // Clearing the whole record, unused tails of the text buffers included, is what lets the tests
    // compare records with memcmp.
    memset(rec, 0, sizeof *rec);
    snprintf(rec->szProductId, sizeof rec->szProductId, "%s", product);
    snprintf(rec->szBillId, sizeof rec->szBillId, "5550000700311");
    // Shorter than the 13 characters its tag carries at least, so the padding shows: 70500 is sent
    // as 0000000070500.
    snprintf(rec->szPaymentId, sizeof rec->szPaymentId, "70500");
    snprintf(rec->szMobileNo, sizeof rec->szMobileNo, "09350007788");
    rec->nShebaIdx = 2;
    // A value already in place shows which builders leave field 25 alone (10 stays) and which set
    // it (the two Sheba requests write 29).
    snprintf(rec->IsoFields.szField25, sizeof rec->IsoFields.szField25, "10");
  }

  TempHome home_{false};
};

// One message kind and what it must contain. Each builder has two overloads: build works on
// g_TranObj and also sets g_BitMap, buildRec works on the record it is given.
struct BuilderRow {
  const char* name;
  int (*build)(void);
  int (*buildRec)(TranObj*);
  const char* product;
  const char* msgType;
  const char* procCode;
  const char* bitmap;
  const char* field48Tags;  // after the template; "D" stands for today's 20YYMMDD
  const char* field62;
  const char* field49;  // "" when the bitmap has no bit 49
  const char* field25;
};

// Fills the first three members of a BuilderRow, so their order there must stay name, build,
// buildRec. The casts pick the overload by its signature.
#define BUILDER(fn) #fn, static_cast < int (*)(void)>(fn), static_cast < int (*)(TranObj*)>(fn)

// Bits count from 1 at the top of the first byte. 70 sets fields 2, 3 and 4; 38 sets 11, 12 and
// 13; 05 sets 22 and 24; 80 sets 25; 20 sets 35; 81 sets 41 and 48; 90 sets 49 and 52; the last 05
// sets 62 and 64.
const char kA[] = "70 38 05 80 20 81 90 05";
// 60 in place of 70 drops field 4: a balance request carries no amount.
const char kB[] = "60 38 05 80 20 81 90 05";
// Against kA, track 2 (35) and the PIN block (52) are gone; 80 in the seventh byte keeps the
// currency, field 49.
const char kR[] = "70 38 05 80 00 81 80 05";
// As kR, with field 37 added by the 08 in the fifth byte.
const char kV[] = "70 38 05 80 08 81 80 05";
// The three 0800 bitmaps drop fields 2 and 4. This one has 41 and 49, kT2 has neither, and kT3 has
// 41 without 49.
const char kT1[] = "20 38 05 80 00 81 80 05";
const char kT2[] = "20 38 05 80 00 01 00 05";
const char kT3[] = "20 38 05 80 00 81 00 05";
// Each entry is a two-digit tag, a two-digit hex length and the value: 12 0D with the 13-character
// bill id, 13 0D with the padded payment id, 08 04 with 0001.
const char kBillTags[] = "120D5550000700311130D000000007050008040001";

// Tag 08 is not simply the end of the product id: 0000000000920 and 0000000000935 give 0920 and
// 0935, but 0000000000919 gives 0091. In the SetSheba row 1A is 26, the length of kSheba.
const BuilderRow kBuilders[] = {
    {BUILDER(PrepPkt_PURCHASE), "", "0200", "000000", kA, "", "14200000097531864", "364", "10"},
    {BUILDER(PrepPkt_BALANCE), "", "0100", "310000", kB, "", "14108000097531864", "364", "10"},
    {BUILDER(PrepPkt_CHARGE), "0000000000919", "0200", "500000", kA, "08040091", "14282000097531864", "364", "10"},
    {BUILDER(PrepPkt_TOPUP), "0000000000935", "0200", "500000", kA, "08040935370B09350007788", "14284000097531864",
     "364", "10"},
    {BUILDER(PrepPkt_BILLPAYT_PAYMENT), "", "0200", "500000", kA, kBillTags, "14280000097531864", "364", "10"},
    {BUILDER(PrepPkt_REVERSAL_PURCHASE), "", "0420", "000000", kR, "2408D", "14400000097531864", "364", "10"},
    {BUILDER(PrepPkt_REVERSAL_CHARGE), "0000000000920", "0420", "500000", kR, "080409202408D", "14400000097531864",
     "364", "10"},
    {BUILDER(PrepPkt_REVERSAL_TOPUP), "0000000000935", "0420", "500000", kR, "08040935370B093500077882408D",
     "14400000097531864", "364", "10"},
    {BUILDER(PrepPkt_REVERSAL_BILLPAYT), "", "0420", "500000", kR, "120D5550000700311130D0000000070500080400012408D",
     "14400000097531864", "364", "10"},
    {BUILDER(PrepPkt_ADVICE_PURCHASE), "", "0220", "000000", kV, "2408D", "14215000097531864", "364", "10"},
    {BUILDER(PrepPkt_ADVICE_CHARGE), "0000000000919", "0220", "500000", kV, "080400912408D", "14215000097531864", "364",
     "10"},
    {BUILDER(PrepPkt_ADVICE_TOPUP), "0000000000935", "0220", "500000", kV, "08040935370B093500077882408D",
     "14215000097531864", "364", "10"},
    {BUILDER(PrepPkt_ADVICE_BILLPAYT), "", "0220", "500000", kV, "120D5550000700311130D0000000070500080400012408D",
     "14215000097531864", "364", "10"},
    {BUILDER(PrepPkt_KeyInjection), "", "0800", "990000", kT3, "", "14996000097531864", "", "10"},
    {BUILDER(PrepPkt_GetParam), "", "0800", "990000", kT2, "", "14995000097531864", "", "10"},
    {BUILDER(PrepPkt_GetSheba), "", "0800", "990000", kT1, "", "14972000097531864", "364", "29"},
    {BUILDER(PrepPkt_SetSheba), "", "0800", "990000", kT1, "331AIR120170000000123456789012", "14973000097531864", "364",
     "29"},
};

TEST_F(RequestBuildersTest, every_builder_writes_its_message_kind) {
  for (const BuilderRow& row : kBuilders) {
    SCOPED_TRACE(row.name);
    Seed(&g_TranObj, row.product);
    TranObj before = g_TranObj;
    ASSERT_EQ(row.build(), REQ_BUILT);
    const IsoFieldBuffers& f = g_TranObj.IsoFields;
    EXPECT_STREQ(f.szMsgCode, row.msgType);
    EXPECT_STREQ(f.szProcCode, row.procCode);
    EXPECT_EQ(Hex(f.ucBitMap, 8), row.bitmap);
    EXPECT_EQ(Hex(g_BitMap, 8), row.bitmap);
    std::string tags = row.field48Tags;
    // Only a D at the very end is the date mark; the D in a length such as 120D must stay. 2408D
    // becomes 2408 and 20261221.
    if (!tags.empty() && tags.back() == 'D') tags = tags.substr(0, tags.size() - 1) + Today();
    EXPECT_EQ(VarText(f.ucField48), kTemplate + tags);
    EXPECT_EQ(VarText(f.ucField62), row.field62);
    EXPECT_STREQ(f.szCurrency, row.field49);
    // Bits 49 to 56 are in byte 6, with 49 at the top, so the shift by 7 leaves that bit alone.
    EXPECT_EQ(f.ucBitMap[6] >> 7, row.field49[0] ? 1 : 0);  // bit 49
    EXPECT_STREQ(f.szField25, row.field25);

    // The same builder over a record of its own writes the same bytes there and
    // touches neither g_TranObj nor g_BitMap.
    TranObj own;
    Seed(&own, row.product);
    unsigned char bitmapBefore[8];
    memcpy(bitmapBefore, g_BitMap, 8);
    // A pattern that no row expects, so that a write to g_BitMap by the record overload would
    // show.
    memset(g_BitMap, 0x5A, 8);
    TranObj global = g_TranObj;
    ASSERT_EQ(row.buildRec(&own), REQ_BUILT);
    // A bytewise comparison holds because both records went through the same Seed before the
    // build.
    EXPECT_EQ(memcmp(&own.IsoFields, &global.IsoFields, sizeof own.IsoFields), 0);
    EXPECT_EQ(memcmp(&global, &g_TranObj, sizeof global), 0);
    EXPECT_EQ(Hex(g_BitMap, 8), "5A 5A 5A 5A 5A 5A 5A 5A");
    // Nothing outside the fields a builder owns changes.
    before.IsoFields = g_TranObj.IsoFields;
    // before has just been given the new IsoFields, so a difference here can only come from the
    // members outside them.
    EXPECT_EQ(memcmp(&before, &g_TranObj, sizeof before), 0);
  }
}

TEST_F(RequestBuildersTest, common_fields_then_the_builder_of_the_type) {
  // REQ_NONE rows show that the common fields are filled in even when the type has no builder. The
  // two reversal rows still get 29 in field 25, so that value does not depend on a builder having
  // run.
  struct {
    int type;
    int result;
    const char* msgType;  // "" when no builder runs
    const char* field62;  // request code
    const char* field25;
  } rows[] = {
      {TRANS_PURCHASE, REQ_BUILT, "0200", "200", "10"},  {TRANS_BALANCE, REQ_BUILT, "0100", "108", "10"},
      {TRANS_VOUCHER, REQ_BUILT, "0200", "282", "10"},   {TRANS_BILL, REQ_BUILT, "0200", "280", "10"},
      {TRANS_TOPUP, REQ_BUILT, "0200", "284", "10"},     {TRANS_KEY_INJECTION, REQ_BUILT, "0800", "996", "10"},
      {TRANS_GET_PARAM, REQ_BUILT, "0800", "995", "10"}, {TRANS_GET_SHEBA, REQ_BUILT, "0800", "972", "29"},
      {TRANS_SET_SHEBA, REQ_BUILT, "0800", "973", "29"}, {TRANS_PURCHASE_REVERSAL, REQ_NONE, "", "", "29"},
      {TRANS_OTHER_REVERSAL, REQ_NONE, "", "", "29"},    {TRANS_PURCHASE_BY_ID, REQ_NONE, "", "", "10"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    Seed(&g_TranObj, "0000000000919");
    g_TranObj.TransType = row.type;
    ASSERT_EQ(SetCommReqField_5390(), row.result);
    const IsoFieldBuffers& f = g_TranObj.IsoFields;
    EXPECT_STREQ(f.szMsgCode, row.msgType);
    // Five characters are the leading 14 and the three-digit request code; the serial after them
    // is checked elsewhere.
    EXPECT_EQ(VarText(f.ucField62).substr(0, 5), row.field62[0] ? std::string("14") + row.field62 : "");
    EXPECT_STREQ(f.szEntryMode, "021");
    EXPECT_STREQ(f.szField25, row.field25);
    EXPECT_STREQ(f.szLocalDate, "1221");
    // Hours and minutes only, since seconds may have passed since SetUp set the clock; the next
    // check still requires all six digits.
    EXPECT_EQ(std::string(f.szLocalTime).substr(0, 4), "1705");
    EXPECT_EQ(strlen(f.szLocalTime), 6u);
    EXPECT_STREQ(f.szTermId, "1234");
    EXPECT_STREQ(f.szMerchantId, "000000000012345");
    // The digits of the stored text are packed two to a byte, so 0003 becomes 00 03 and the ten of
    // the TPDU become five bytes.
    EXPECT_EQ(Hex(g_TranObj.ucNII, 2), "00 03");
    EXPECT_EQ(Hex(g_TranObj.ucTPDU, 5), "60 00 03 00 00");
  }
}

// The purchase a flow sends: common fields and builder here, card data, amount
// and trace as the flow and the exchange set them, packed by the codec.
TEST_F(RequestBuildersTest, purchase_packs_into_the_golden_message) {
  Seed(&g_TranObj, "");
  g_TranObj.TransType = TRANS_PURCHASE;
  IsoFieldBuffers& f = g_TranObj.IsoFields;
  // Set before the call below, so the golden message also proves that the common fields and the
  // builder leave card data, amount and trace alone.
  snprintf(f.szPan, sizeof f.szPan, "5894631234567890");
  snprintf(f.szAmount, sizeof f.szAmount, "000000050000");
  snprintf(f.szTraceNo, sizeof f.szTraceNo, "000123");
  snprintf(f.szTrack2, sizeof f.szTrack2, "5894631234567890=2512101");
  memcpy(f.ucPinBlock, "\x11\x22\x33\x44\x55\x66\x77\x88", 8);
  ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
  // Must follow SetCommReqField_5390, which fills ucNII from the store; the packed field 24 is
  // taken from this copy.
  memcpy(f.ucNIIField, g_TranObj.ucNII, 2);

  unsigned char out[1024];
  int len = 0;
  ASSERT_EQ(IsoPack(g_IsoFieldDefinition, &f, out, sizeof out, &len), 1);
  // Numeric fields are packed two digits to a byte, text as ASCII. 16 and 24 are the lengths of
  // card number and track 2, whose = is packed as D; 021 gains a leading zero; the terminal id is
  // padded with spaces to 8; 00 70 and 00 17 are decimal lengths. The time comes from the record
  // because its seconds vary.
  std::string expected =
      "02 00 70 38 05 80 20 81 90 05 16 58 94 63 12 34 56 78 90 00 00 00 00 00 00 05 00 00 "
      "00 01 23 " +
      std::string(f.szLocalTime).substr(0, 2) + " " + std::string(f.szLocalTime).substr(2, 2) + " " +
      std::string(f.szLocalTime).substr(4, 2) +
      " 12 21 00 21 00 03 10 "
      "24 58 94 63 12 34 56 78 90 D2 51 21 01 "
      "31 32 33 34 20 20 20 20 00 70 " +
      Hex(reinterpret_cast<const unsigned char*>(kTemplate.data()), 70) + " 33 36 34 11 22 33 44 55 66 77 88 00 17 " +
      Hex(reinterpret_cast<const unsigned char*>("14200000097531864"), 17);
  EXPECT_EQ(Hex(out, len), expected);
}

TEST_F(RequestBuildersTest, request_that_cannot_be_formed_is_never_packed) {
  struct {
    const char* name;
    int (*build)(void);
    const char* product;
    const char* billId;
  } rows[] = {
      {"charge of unknown product", PrepPkt_CHARGE, "0000000000921", "5550000700311"},
      {"top-up of unknown product", PrepPkt_TOPUP, "0000000000921", "5550000700311"},
      {"top-up of a shortened product", PrepPkt_TOPUP, "000000000093", "5550000700311"},
      {"reversal of unknown top-up", PrepPkt_REVERSAL_TOPUP, "0000000000921", "5550000700311"},
      {"advice of unknown charge", PrepPkt_ADVICE_CHARGE, "", "5550000700311"},
      {"bill without id", PrepPkt_BILLPAYT_PAYMENT, "", ""},
      {"bill id of one character", PrepPkt_REVERSAL_BILLPAYT, "", "7"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Seed(&g_TranObj, row.product);
    snprintf(g_TranObj.szBillId, sizeof g_TranObj.szBillId, "%s", row.billId);
    // Left over from an earlier request, it would let IsoPack send the record; a builder that
    // refuses has to clear it.
    snprintf(g_TranObj.IsoFields.szMsgCode, sizeof g_TranObj.IsoFields.szMsgCode, "0200");  // a stale type
    EXPECT_EQ(row.build(), REQ_NOT_BUILT);
    EXPECT_STREQ(g_TranObj.IsoFields.szMsgCode, "");
    unsigned char out[1024];
    // Not zero, so that the check below proves IsoPack sets the length when it refuses.
    int len = 7;
    EXPECT_NE(IsoPack(g_IsoFieldDefinition, &g_TranObj.IsoFields, out, sizeof out, &len), 1);
    EXPECT_EQ(len, 0);
  }
  // Through the common fields as a flow calls it.
  Seed(&g_TranObj, "0000000000921");
  // The refusal must come back through the common path too, with the message type left empty.
  g_TranObj.TransType = TRANS_TOPUP;
  EXPECT_EQ(SetCommReqField_5390(), REQ_NOT_BUILT);
  EXPECT_STREQ(g_TranObj.IsoFields.szMsgCode, "");
}

TEST_F(RequestBuildersTest, reversal_and_advice_dispatch_on_the_stored_type) {
  // Only a purchase reversal changes TransType to a type of its own. The balance rows find no
  // builder: the message type is emptied, while field 62 keeps the 14200 of the purchase built
  // first.
  struct {
    int (*prep)(void);
    int type;
    int result;
    int typeAfter;
    int orgType;  // -1: left alone
    const char* msgType;
    const char* field62;
  } rows[] = {
      {PrepReversalPacket, TRANS_PURCHASE, REQ_BUILT, TRANS_PURCHASE_REVERSAL, TRANS_PURCHASE, "0420", "14400"},
      {PrepReversalPacket, TRANS_VOUCHER, REQ_BUILT, TRANS_VOUCHER, TRANS_VOUCHER, "0420", "14400"},
      {PrepReversalPacket, TRANS_BILL, REQ_BUILT, TRANS_BILL, TRANS_BILL, "0420", "14400"},
      {PrepReversalPacket, TRANS_TOPUP, REQ_BUILT, TRANS_TOPUP, TRANS_TOPUP, "0420", "14400"},
      {PrepReversalPacket, TRANS_BALANCE, REQ_NONE, TRANS_PURCHASE_REVERSAL, TRANS_BALANCE, "", "14200"},
      {PrepAdvicePacket, TRANS_PURCHASE, REQ_BUILT, TRANS_PURCHASE, -1, "0220", "14215"},
      {PrepAdvicePacket, TRANS_VOUCHER, REQ_BUILT, TRANS_VOUCHER, -1, "0220", "14215"},
      {PrepAdvicePacket, TRANS_BILL, REQ_BUILT, TRANS_BILL, -1, "0220", "14215"},
      {PrepAdvicePacket, TRANS_TOPUP, REQ_BUILT, TRANS_TOPUP, -1, "0220", "14215"},
      {PrepAdvicePacket, TRANS_BALANCE, REQ_NONE, TRANS_PURCHASE, -1, "", "14200"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) +
                 (row.prep == static_cast<int (*)(void)>(PrepReversalPacket) ? " reversal" : " advice"));
    // A queued purchase record: the first request as it was sent.
    Seed(&g_TranObj, "0000000000935");
    g_TranObj.TransType = TRANS_PURCHASE;
    ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
    // Differ from the clock set in SetUp (1705 on 1221), so a second stamping would be noticed.
    snprintf(g_TranObj.IsoFields.szLocalTime, sizeof g_TranObj.IsoFields.szLocalTime, "101010");
    snprintf(g_TranObj.IsoFields.szLocalDate, sizeof g_TranObj.IsoFields.szLocalDate, "1220");
    // Changed after the purchase was built, so the dispatch sees this type on a record that still
    // holds a purchase's fields.
    g_TranObj.TransType = row.type;
    // An arbitrary mark: it must survive an advice, while a reversal replaces it with the type the
    // record had before.
    g_TranObj.nOrgTransType = 77;
    EXPECT_EQ(row.prep(), row.result);
    EXPECT_EQ(g_TranObj.TransType, row.typeAfter);
    EXPECT_EQ(g_TranObj.nOrgTransType, row.orgType < 0 ? 77 : row.orgType);
    EXPECT_STREQ(g_TranObj.IsoFields.szMsgCode, row.msgType);
    EXPECT_EQ(VarText(g_TranObj.IsoFields.ucField62).substr(0, 5), row.field62);
    // The time and date of the first sending stay.
    EXPECT_STREQ(g_TranObj.IsoFields.szLocalTime, "101010");
    EXPECT_STREQ(g_TranObj.IsoFields.szLocalDate, "1220");
  }
}

TEST_F(RequestBuildersTest, request_id_and_tlv_lengths_follow_their_values) {
  // A 12-character serial is sent whole.
  WriteFileBytes(home_.path("keys/identity.txt"), "SERIAL=300000001234\n");
  // The new serial is expected in field 62 although the store is not reopened after the identity
  // file changed.
  Seed(&g_TranObj, "0000000000935");
  ASSERT_EQ(PrepPkt_PURCHASE(), REQ_BUILT);
  EXPECT_EQ(VarText(g_TranObj.IsoFields.ucField62), "14200300000001234");

  // Lengths are those of the values sent, so the host reads the TLV list right.
  snprintf(g_TranObj.szMobileNo, sizeof g_TranObj.szMobileNo, "9350007788");
  // 14 characters, one more than the padded width: the value is not cut and its length becomes 0E.
  // The two-character bill id below is not padded either and gets length 02.
  snprintf(g_TranObj.szPaymentId, sizeof g_TranObj.szPaymentId, "12345678901234");
  snprintf(g_TranObj.szBillId, sizeof g_TranObj.szBillId, "55");
  ASSERT_EQ(PrepPkt_ADVICE_TOPUP(), REQ_BUILT);
  EXPECT_EQ(VarText(g_TranObj.IsoFields.ucField48), kTemplate + "08040935370A93500077882408" + Today());
  ASSERT_EQ(PrepPkt_BILLPAYT_PAYMENT(), REQ_BUILT);
  EXPECT_EQ(VarText(g_TranObj.IsoFields.ucField48), kTemplate + "120255130E1234567890123408040005");

  // A Sheba entry that is missing sends an empty tag rather than another's data.
  g_TranObj.nShebaIdx = 5;
  ASSERT_EQ(PrepPkt_SetSheba(), REQ_BUILT);
  EXPECT_EQ(VarText(g_TranObj.IsoFields.ucField48), kTemplate + "3300");
}

// Needs no store, hence no fixture. The length constant and the text have to change together, and
// the 00 70 in the golden message with them.
TEST(TermInfoTlvTemplateTest, template_is_the_seventy_character_tlv_list) {
  EXPECT_EQ(std::string(TermInfoTlvTemplate), kTemplate);
  EXPECT_EQ(strlen(TermInfoTlvTemplate), size_t(TERM_INFO_TLV_TEMPLATE_LEN));
}

}  // namespace
