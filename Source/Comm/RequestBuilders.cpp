// Request builders: the common fields of a first request and one builder per
// message kind. Each kind is a row of a table (message type, processing code,
// request code, bitmap, field-48 tags); one function writes any row into a
// record. Field 48 is the terminal-information template followed by the kind's
// tags, field 62 "14", the request code and the terminal serial number.
#include "RequestBuilders.h"

#include <stdio.h>
#include <string.h>

#include "Bitmap.h"
#include "Calendar.h"
#include "HexBcd.h"
#include "config.h"
#include "sys.h"

unsigned char g_BitMap[8];

namespace {

// Field-48 tags a kind appends after the template, in this order.
enum : unsigned {
  kTagBill = 1u << 0,         // 12 bill id, 13 payment id
  kTagService = 1u << 1,      // 08 service code
  kTagMobile = 1u << 2,       // 37 mobile number
  kTagRequestDate = 1u << 3,  // 24 date the message is built
  kTagSheba = 1u << 4,        // 33 Sheba identifier
};

// Where the service code of tag 08 comes from.
enum ServiceSource { kFromProduct, kFromBill };

// Bits of the bitmaps, field 64's bit always included (the MAC is appended when
// the packet is made). A list ends with 0.
const int kBitsFinancial[] = {2, 3, 4, 11, 12, 13, 22, 24, 25, 35, 41, 48, 49, 52, 62, 64, 0};
const int kBitsBalance[] = {2, 3, 11, 12, 13, 22, 24, 25, 35, 41, 48, 49, 52, 62, 64, 0};
const int kBitsReversal[] = {2, 3, 4, 11, 12, 13, 22, 24, 25, 41, 48, 49, 62, 64, 0};
const int kBitsAdvice[] = {2, 3, 4, 11, 12, 13, 22, 24, 25, 37, 41, 48, 49, 62, 64, 0};
const int kBitsSheba[] = {3, 11, 12, 13, 22, 24, 25, 41, 48, 49, 62, 64, 0};
const int kBitsParam[] = {3, 11, 12, 13, 22, 24, 25, 48, 62, 64, 0};
const int kBitsKeys[] = {3, 11, 12, 13, 22, 24, 25, 41, 48, 62, 64, 0};

struct MsgKind {
  const char* msgType;
  const char* procCode;
  int requestCode;
  const int* bits;
  unsigned tags;
  ServiceSource service;
  bool currency;   // field 49 "364"
  bool field25TM;  // field 25 "29"
};

const MsgKind kPurchase = {"0200", "000000", REQ_CODE_PURCHASE, kBitsFinancial, 0, kFromProduct, true, false};
const MsgKind kBalance = {"0100", "310000", REQ_CODE_BALANCE, kBitsBalance, 0, kFromProduct, true, false};
const MsgKind kCharge = {"0200", "500000", REQ_CODE_CHARGE, kBitsFinancial, kTagService, kFromProduct, true, false};
const MsgKind kTopUp = {"0200",       "500000", REQ_CODE_TOPUP, kBitsFinancial, kTagService | kTagMobile,
                        kFromProduct, true,     false};
const MsgKind kBill = {"0200", "500000", REQ_CODE_BILLPAYT, kBitsFinancial, kTagBill | kTagService, kFromBill,
                       true,   false};
const MsgKind kRevPurchase = {"0420", "000000", REQ_CODE_REVERSAL, kBitsReversal, kTagRequestDate, kFromProduct,
                              true,   false};
const MsgKind kRevCharge = {
    "0420", "500000", REQ_CODE_REVERSAL, kBitsReversal, kTagService | kTagRequestDate, kFromProduct, true, false};
const MsgKind kRevTopUp = {
    "0420", "500000", REQ_CODE_REVERSAL, kBitsReversal, kTagService | kTagMobile | kTagRequestDate, kFromProduct,
    true,   false};
const MsgKind kRevBill = {
    "0420", "500000", REQ_CODE_REVERSAL, kBitsReversal, kTagBill | kTagService | kTagRequestDate, kFromBill,
    true,   false};
const MsgKind kAdvPurchase = {"0220", "000000", REQ_CODE_ADVICE, kBitsAdvice, kTagRequestDate, kFromProduct,
                              true,   false};
const MsgKind kAdvCharge = {"0220", "500000", REQ_CODE_ADVICE, kBitsAdvice, kTagService | kTagRequestDate, kFromProduct,
                            true,   false};
const MsgKind kAdvTopUp = {
    "0220", "500000", REQ_CODE_ADVICE, kBitsAdvice, kTagService | kTagMobile | kTagRequestDate, kFromProduct,
    true,   false};
const MsgKind kAdvBill = {
    "0220", "500000", REQ_CODE_ADVICE, kBitsAdvice, kTagBill | kTagService | kTagRequestDate, kFromBill, true, false};
const MsgKind kKeyInjection = {"0800", "990000", REQ_CODE_KEY_INJECTION, kBitsKeys, 0, kFromProduct, false, false};
const MsgKind kGetParam = {"0800", "990000", REQ_CODE_GET_PARAM, kBitsParam, 0, kFromProduct, false, false};
const MsgKind kGetSheba = {"0800", "990000", REQ_CODE_GET_SHEBA, kBitsSheba, 0, kFromProduct, true, true};
const MsgKind kSetSheba = {"0800", "990000", REQ_CODE_SET_SHEBA, kBitsSheba, kTagSheba, kFromProduct, true, true};

// Field 48 texts stay far below this; the field itself holds up to 900.
const int kField48Max = 900;
const int kField62Max = 200;

// Bounded text accumulator of a field; a value that would not fit marks it failed.
struct TextBuf {
  char text[kField48Max + 1];
  int len;
  bool overflow;
};

void Append(TextBuf* b, const char* s, int n) {
  if (n < 0 || b->len + n > kField48Max) {
    b->overflow = true;
    return;
  }
  memcpy(b->text + b->len, s, size_t(n));
  b->len += n;
  b->text[b->len] = 0;
}

void AppendStr(TextBuf* b, const char* s) { Append(b, s, int(strlen(s))); }

// A TLV entry: the tag, the value length as 2 upper-case hexadecimal digits and
// the value. Values here are short (below 256 characters, the width of two
// hexadecimal digits).
void AppendTlv(TextBuf* b, const char* tag, const char* value, int n) {
  if (n > 0xFF) {
    b->overflow = true;
    return;
  }
  char len[3];
  snprintf(len, sizeof len, "%02X", unsigned(n));
  AppendStr(b, tag);
  AppendStr(b, len);
  Append(b, value, n);
}

// A variable field buffer: 2-byte big-endian length, then the text, terminated
// when the buffer has room.
void PutVarText(uint8_t* field, int size, const char* text, int n) {
  memset(field, 0, size_t(size));
  if (n > size - 2) n = size - 2;
  field[0] = uint8_t(n >> 8);
  field[1] = uint8_t(n & 0xFF);
  memcpy(field + 2, text, size_t(n));
}

template <size_t N>
void PutText(char (&field)[N], const char* text) {
  snprintf(field, N, "%s", text);
}

// Tag 08: top-up products map to their operator codes ("0000000000919" is sent
// as "0091"); a bill's code is "000" and the second-last character of its id.
// 0 when the record names no known product or its bill id is too short.
int GetServiceCode(const TranObj* rec, ServiceSource source, char* code) {
  if (source == kFromBill) {
    size_t n = strnlen(rec->szBillId, sizeof rec->szBillId);
    if (n < 2) return 0;
    snprintf(code, 5, "000%c", rec->szBillId[n - 2]);
    return 1;
  }
  static const struct {
    const char* product;
    const char* code;
  } kProducts[] = {
      {"0000000000919", "0091"},
      {"0000000000935", "0935"},
      {"0000000000920", "0920"},
  };
  for (const auto& p : kProducts)
    if (strncmp(rec->szProductId, p.product, sizeof rec->szProductId) == 0) {
      snprintf(code, 5, "%s", p.code);
      return 1;
    }
  return 0;
}

// Field 62: "14", the request code and the serial number left-padded with '0'
// to 12 characters.
void SetRequestId(TranObj* rec, int requestCode) {
  char sn[13] = {0};
  sys_get_sn(sn, sizeof sn);
  char padded[13];
  int n = int(strlen(sn));
  memset(padded, '0', 12);
  memcpy(padded + 12 - n, sn, size_t(n));
  padded[12] = 0;
  char text[32];
  int len = snprintf(text, sizeof text, "14%03d%s", requestCode % 1000, padded);
  PutVarText(rec->IsoFields.ucField62, kField62Max + 2, text, len);
}

// Field 48 of a kind: 0 when its tags cannot be formed.
int BuildField48(TranObj* rec, const MsgKind& kind) {
  TextBuf b;
  b.len = 0;
  b.overflow = false;
  b.text[0] = 0;
  Append(&b, TermInfoTlvTemplate, TERM_INFO_TLV_TEMPLATE_LEN);

  if (kind.tags & kTagBill) {
    AppendTlv(&b, TAG_BILL_ID, rec->szBillId, int(strnlen(rec->szBillId, sizeof rec->szBillId)));
    char payment[sizeof rec->szPaymentId + 13];
    int n = int(strnlen(rec->szPaymentId, sizeof rec->szPaymentId));
    int pad = n < 13 ? 13 - n : 0;
    memset(payment, '0', size_t(pad));
    memcpy(payment + pad, rec->szPaymentId, size_t(n));
    AppendTlv(&b, TAG_PAYMENT_ID, payment, pad + n);
  }
  if (kind.tags & kTagService) {
    char code[5];
    if (!GetServiceCode(rec, kind.service, code)) return 0;
    AppendTlv(&b, TAG_SERVICE_CODE, code, 4);
  }
  if (kind.tags & kTagMobile) {
    // Every kind writes the number's own length: "0B" for the 11 digits of an
    // Iranian mobile number.
    AppendTlv(&b, TAG_MOBILE_NUMBER, rec->szMobileNo, int(strnlen(rec->szMobileNo, sizeof rec->szMobileNo)));
  }
  if (kind.tags & kTagRequestDate) {
    char date[16] = {0};
    char time[16] = {0};
    GetDateTimeText(date, time);
    AppendTlv(&b, TAG_REQUEST_DATE, date, 8);
  }
  if (kind.tags & kTagSheba) {
    char id[27] = {0};
    GetCfgData(ConfigPath("SHEBA._%d.ID", rec->nShebaIdx), id, sizeof id);
    AppendTlv(&b, TAG_SHEBA_ID, id, int(strlen(id)));
  }
  if (b.overflow) return 0;
  PutVarText(rec->IsoFields.ucField48, int(sizeof rec->IsoFields.ucField48), b.text, b.len);
  return 1;
}

// Writes a kind into rec: field 62, the bitmap (filled in bitmap, copied into
// field 1), field 49, field 48, then the message type and processing code.
int Build(TranObj* rec, const MsgKind& kind, unsigned char* bitmap) {
  IsoFieldBuffers* f = &rec->IsoFields;
  SetRequestId(rec, kind.requestCode);

  memset(bitmap, 0, 8);
  for (const int* bit = kind.bits; *bit != 0; ++bit) BitmapSetBit(bitmap, *bit);
  memset(f->ucBitMap, 0, sizeof f->ucBitMap);
  memcpy(f->ucBitMap, bitmap, 8);

  if (kind.currency) PutText(f->szCurrency, "364");
  if (kind.field25TM) PutText(f->szField25, "29");

  if (!BuildField48(rec, kind)) {
    // Without its tags the request is meaningless to the host: leave field 0
    // empty so the exchange refuses to pack it.
    memset(f->szMsgCode, 0, sizeof f->szMsgCode);
    return REQ_NOT_BUILT;
  }
  PutText(f->szMsgCode, kind.msgType);
  PutText(f->szProcCode, kind.procCode);
  return REQ_BUILT;
}

int BuildGlobal(const MsgKind& kind) { return Build(&g_TranObj, kind, g_BitMap); }

int BuildRec(TranObj* rec, const MsgKind& kind) {
  unsigned char bitmap[8];
  return Build(rec, kind, bitmap);
}

}  // namespace

void SetDefaultHostNiiTpdu(TranObj* rec) {
  char text[64];
  memset(text, 0, sizeof text);
  GetCfgData("ACQS._1.HOST.NII", text, sizeof text);
  HexStrToBin(text, rec->ucNII, 2);
  memset(text, 0, sizeof text);
  GetCfgData("ACQS._1.HOST.TPDU", text, sizeof text);
  HexStrToBin(text, rec->ucTPDU, 5);
}

void SetDefaultHostNiiTpdu(void) { SetDefaultHostNiiTpdu(&g_TranObj); }

// The builders, each over g_TranObj (sharing g_BitMap) or over a record of the caller's.
#define QEL_BUILDER(name, kind)                \
  int name(void) { return BuildGlobal(kind); } \
  int name(TranObj* rec) { return BuildRec(rec, kind); }

QEL_BUILDER(PrepPkt_PURCHASE, kPurchase)
QEL_BUILDER(PrepPkt_BALANCE, kBalance)
QEL_BUILDER(PrepPkt_CHARGE, kCharge)
QEL_BUILDER(PrepPkt_TOPUP, kTopUp)
QEL_BUILDER(PrepPkt_BILLPAYT_PAYMENT, kBill)
QEL_BUILDER(PrepPkt_KeyInjection, kKeyInjection)
QEL_BUILDER(PrepPkt_GetParam, kGetParam)
QEL_BUILDER(PrepPkt_GetSheba, kGetSheba)
QEL_BUILDER(PrepPkt_SetSheba, kSetSheba)
QEL_BUILDER(PrepPkt_REVERSAL_PURCHASE, kRevPurchase)
QEL_BUILDER(PrepPkt_REVERSAL_CHARGE, kRevCharge)
QEL_BUILDER(PrepPkt_REVERSAL_TOPUP, kRevTopUp)
QEL_BUILDER(PrepPkt_REVERSAL_BILLPAYT, kRevBill)
QEL_BUILDER(PrepPkt_ADVICE_PURCHASE, kAdvPurchase)
QEL_BUILDER(PrepPkt_ADVICE_CHARGE, kAdvCharge)
QEL_BUILDER(PrepPkt_ADVICE_TOPUP, kAdvTopUp)
QEL_BUILDER(PrepPkt_ADVICE_BILLPAYT, kAdvBill)

#undef QEL_BUILDER

namespace {

// The builder of a first request of a transaction type; NULL when it has none.
const MsgKind* KindOfType(int type) {
  switch (type) {
    case TRANS_PURCHASE: return &kPurchase;
    case TRANS_BALANCE: return &kBalance;
    case TRANS_VOUCHER: return &kCharge;
    case TRANS_BILL: return &kBill;
    case TRANS_TOPUP: return &kTopUp;
    case TRANS_KEY_INJECTION: return &kKeyInjection;
    case TRANS_GET_PARAM: return &kGetParam;
    case TRANS_GET_SHEBA: return &kGetSheba;
    case TRANS_SET_SHEBA: return &kSetSheba;
    default: return nullptr;
  }
}

int SetCommReqFields(TranObj* rec, unsigned char* bitmap) {
  IsoFieldBuffers* f = &rec->IsoFields;
  SetDefaultHostNiiTpdu(rec);
  PutText(f->szEntryMode, "021");
  int reversal = rec->TransType == TRANS_PURCHASE_REVERSAL || rec->TransType == TRANS_OTHER_REVERSAL;
  PutText(f->szField25, reversal ? "29" : "10");

  char date[16] = {0};
  char time[16] = {0};
  GetDateTimeText(date, time);
  snprintf(f->szLocalDate, sizeof f->szLocalDate, "%.4s", date + 4);
  snprintf(f->szLocalTime, sizeof f->szLocalTime, "%.6s", time);

  memset(f->szTermId, 0, sizeof f->szTermId);
  GetCfgData("ACQS._1.HOST.TID", f->szTermId, sizeof f->szTermId);
  memset(f->szMerchantId, 0, sizeof f->szMerchantId);
  GetCfgData("ACQS._1.HOST.MID", f->szMerchantId, sizeof f->szMerchantId);

  const MsgKind* kind = KindOfType(rec->TransType);
  if (kind == nullptr) return REQ_NONE;
  return Build(rec, *kind, bitmap);
}

// A queued record whose type has no reversal or advice: nothing may go out in
// its name, least of all the stored request itself.
int NothingBuilt(TranObj* rec, int newType) {
  rec->TransType = newType;
  memset(rec->IsoFields.szMsgCode, 0, sizeof rec->IsoFields.szMsgCode);
  return REQ_NONE;
}

int PrepReversal(TranObj* rec, unsigned char* bitmap) {
  rec->nOrgTransType = rec->TransType;
  switch (rec->TransType) {
    case TRANS_PURCHASE: {
      int r = Build(rec, kRevPurchase, bitmap);
      rec->TransType = TRANS_PURCHASE_REVERSAL;
      return r;
    }
    case TRANS_VOUCHER: return Build(rec, kRevCharge, bitmap);
    case TRANS_BILL: return Build(rec, kRevBill, bitmap);
    case TRANS_TOPUP: return Build(rec, kRevTopUp, bitmap);
    default: return NothingBuilt(rec, TRANS_PURCHASE_REVERSAL);
  }
}

int PrepAdvice(TranObj* rec, unsigned char* bitmap) {
  switch (rec->TransType) {
    case TRANS_PURCHASE: return Build(rec, kAdvPurchase, bitmap);
    case TRANS_VOUCHER: return Build(rec, kAdvCharge, bitmap);
    case TRANS_BILL: return Build(rec, kAdvBill, bitmap);
    case TRANS_TOPUP: return Build(rec, kAdvTopUp, bitmap);
    default: return NothingBuilt(rec, TRANS_PURCHASE);
  }
}

}  // namespace

int SetCommReqField_5390(void) { return SetCommReqFields(&g_TranObj, g_BitMap); }

int SetCommReqField_5390(TranObj* rec) {
  unsigned char bitmap[8];
  return SetCommReqFields(rec, bitmap);
}

int PrepReversalPacket(void) { return PrepReversal(&g_TranObj, g_BitMap); }

int PrepReversalPacket(TranObj* rec) {
  unsigned char bitmap[8];
  return PrepReversal(rec, bitmap);
}

int PrepAdvicePacket(void) { return PrepAdvice(&g_TranObj, g_BitMap); }

int PrepAdvicePacket(TranObj* rec) {
  unsigned char bitmap[8];
  return PrepAdvice(rec, bitmap);
}
