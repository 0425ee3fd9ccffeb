// The transaction record globals, their reset, and the copy written to record files.
#include "TranObj.h"

#include <string.h>

#include "PrinterHandle.h"

// The layout is a file format: pin every named offset.
#define CHECK_OFFSET(member, off) static_assert(offsetof(TranObj, member) == (off), #member)
// Adds the start of IsoFields, so the number given is an offset in the whole record: szPan lies 16
// bytes into the fields, and 2832 + 16 is 2848.
#define CHECK_FIELD(member, off) \
  static_assert(offsetof(TranObj, IsoFields) + offsetof(IsoFieldBuffers, member) == (off), #member)

static_assert(sizeof(TranObj) == TRANOBJ_SIZE, "TranObj is 9304 bytes");
static_assert(sizeof(IsoFieldBuffers) == 6470, "IsoFields is 6470 bytes");
CHECK_OFFSET(TransType, 0);
CHECK_OFFSET(nOrgTransType, 8);
CHECK_OFFSET(nCommType, 12);
CHECK_OFFSET(szIssuerName, 16);
CHECK_OFFSET(szIssuerType, 81);
CHECK_OFFSET(AcqNo, 104);
CHECK_OFFSET(szBillId, 112);
CHECK_OFFSET(szPaymentId, 177);
CHECK_OFFSET(szVoucherPin, 307);
CHECK_OFFSET(szVoucherSerial, 340);
CHECK_OFFSET(szProductName, 405);
CHECK_OFFSET(szProductId, 470);
CHECK_OFFSET(szCategoryId, 503);
CHECK_OFFSET(szCategoryText, 536);
CHECK_OFFSET(szSaleId, 637);
CHECK_OFFSET(nClubOp, 712);
CHECK_OFFSET(nVoucherCount, 728);
CHECK_OFFSET(nChargeKind, 732);
CHECK_OFFSET(szMobileNo, 736);
CHECK_OFFSET(nMultiMerchantIndexCopy, 752);
CHECK_OFFSET(bKeepOwnCard, 756);
CHECK_OFFSET(bRespRecv, 757);
CHECK_OFFSET(bVasHost, 758);
CHECK_OFFSET(bOnlineDone, 759);
CHECK_OFFSET(bClubSale, 760);
CHECK_OFFSET(bShrinePrePurchase, 761);
CHECK_OFFSET(bFuelSale, 762);
CHECK_OFFSET(bExtPinPad, 763);
CHECK_OFFSET(nCardRead, 764);
CHECK_OFFSET(szResultCode, 768);
CHECK_OFFSET(szNetAmount, 811);
CHECK_OFFSET(bSaleType, 869);
CHECK_OFFSET(bRefund, 870);
CHECK_OFFSET(bSwipeReportArmed, 872);
CHECK_OFFSET(szSaleAccount, 873);
CHECK_OFFSET(bFixedSaleId, 903);
CHECK_OFFSET(bPayIdAlg54, 904);
CHECK_OFFSET(szOrgSaleData, 974);
CHECK_OFFSET(szStoreName, 1684);
CHECK_OFFSET(ucPinBlockCopy, 1784);
CHECK_OFFSET(szOrigAmount, 1818);
CHECK_OFFSET(szFuelRefNo, 1832);
CHECK_OFFSET(szTipAmount, 1846);
CHECK_OFFSET(szTypedAmount, 1860);
CHECK_OFFSET(szInstallment, 1874);
CHECK_OFFSET(szTraceOverride, 2414);
CHECK_OFFSET(nMerchantIndex, 2424);
CHECK_OFFSET(nTashimIdx, 2483);
CHECK_OFFSET(bUp50, 2488);
CHECK_OFFSET(ucQrKind, 2489);
CHECK_OFFSET(nShiftNo, 2500);
CHECK_OFFSET(nCharityIndex, 2508);
CHECK_OFFSET(bCharity, 2512);
CHECK_OFFSET(bAlgDataIds, 2516);
CHECK_OFFSET(szClubMember, 2542);
CHECK_OFFSET(nFuelType, 2588);
CHECK_OFFSET(bQrSale, 2600);
CHECK_OFFSET(szTranDate, 2667);
CHECK_OFFSET(ucNII, 2676);
CHECK_OFFSET(ucTPDU, 2678);
CHECK_OFFSET(szHostDateTime, 2683);
CHECK_OFFSET(bLpgSale, 2732);
CHECK_OFFSET(bInstallmentPlan, 2733);
CHECK_OFFSET(nFuelOp, 2736);
CHECK_OFFSET(szMarketName, 2740);
CHECK_OFFSET(nFuelLitres, 2792);
CHECK_OFFSET(nCampaignIdx, 2796);
CHECK_OFFSET(nCampaignCount, 2800);
CHECK_OFFSET(bTranExtraData, 2806);
CHECK_OFFSET(nShebaIdx, 2808);
CHECK_OFFSET(bTashim, 2824);
CHECK_OFFSET(IsoFields, 2832);
CHECK_FIELD(szMsgCode, 2832);
CHECK_FIELD(ucBitMap, 2838);
CHECK_FIELD(szPan, 2848);
CHECK_FIELD(szProcCode, 2869);
CHECK_FIELD(szAmount, 2877);
CHECK_FIELD(szTraceNo, 2951);
CHECK_FIELD(szLocalTime, 2959);
CHECK_FIELD(szLocalDate, 2967);
CHECK_FIELD(szEntryMode, 3006);
CHECK_FIELD(ucNIIField, 3016);
CHECK_FIELD(szField25, 3020);
CHECK_FIELD(szTrack2, 3114);
CHECK_FIELD(szRrn, 3153);
CHECK_FIELD(szRespCode, 3175);
CHECK_FIELD(szTermId, 3179);
CHECK_FIELD(szMerchantId, 3189);
CHECK_FIELD(ucField48, 5056);
CHECK_FIELD(szCurrency, 5958);
CHECK_FIELD(ucPinBlock, 5973);
CHECK_FIELD(ucField54, 5983);
CHECK_FIELD(ucField62, 8088);
CHECK_FIELD(ucMac, 9292);
CHECK_OFFSET(r9302, 9302);

TranObj g_TranObj;
TranObj g_BkupTranObj;
TranObj g_BkupTranObj_400_Bug_1;
TranObj g_BkupTranObj_400_Bug_2;
TranObj g_BkupTranObj_Temp;
char m_szTempTrack2[39];
char m_szTempPan[21];

int32_t TransTypeMenu;
char m_szTerminal[11];

// Record file indices whose records keep the card number masked (journal and
// last-ticket file); the queues send the number and keep it whole.
static const int kJournalFile = 0;
static const int kLastTicketFile = 3;

static uint8_t* RecordBytes(TranObj* rec) { return reinterpret_cast<uint8_t*>(rec); }

// Reaches reserved ranges that have no member name. The asserts above do not cover the literal
// offsets passed in, so they must be checked by hand when the layout changes.
static void ZeroAt(TranObj* rec, size_t offset, size_t len) { memset(RecordBytes(rec) + offset, 0, len); }

// Copies the four bytes in native order; memcpy avoids an int32_t pointer into a packed record,
// which guarantees no alignment.
static void SetWordAt(TranObj* rec, size_t offset, int32_t value) {
  memcpy(RecordBytes(rec) + offset, &value, sizeof value);
}

void ClearTranObjects(void) {
  memset(&g_TranObj, 0, sizeof g_TranObj);
  memset(&g_BkupTranObj, 0, sizeof g_BkupTranObj);
  memset(&g_BkupTranObj_400_Bug_1, 0, sizeof g_BkupTranObj_400_Bug_1);
  memset(&g_BkupTranObj_400_Bug_2, 0, sizeof g_BkupTranObj_400_Bug_2);
  memset(&g_BkupTranObj_Temp, 0, sizeof g_BkupTranObj_Temp);
  explicit_bzero(m_szTempTrack2, sizeof m_szTempTrack2);
  explicit_bzero(m_szTempPan, sizeof m_szTempPan);
  g_TranObj.AcqNo = 1;
  g_TranObj.TransType = TRANS_NONE;
}

void ResetTranObj(void) {
  TranObj* t = &g_TranObj;
  IsoFieldBuffers* f = &t->IsoFields;

  // 1. Card data, amount, trace and reference numbers, PIN block, scratch texts.
  memset(f->szPan, 0, sizeof f->szPan);
  memset(f->szAmount, 0, sizeof f->szAmount);
  memset(f->szTraceNo, 0, sizeof f->szTraceNo);
  memset(f->szTrack2, 0, sizeof f->szTrack2);
  memset(f->szRrn, 0, sizeof f->szRrn);
  memset(f->ucPinBlock, 0, sizeof f->ucPinBlock);
  memset(t->ucPinBlockCopy, 0, sizeof t->ucPinBlockCopy);
  ZeroAt(t, 974, 100);
  ZeroAt(t, 1074, 10);
  static const size_t kTexts14[] = {1818, 1832, 1846, 1860, 2696};
  for (size_t off : kTexts14) ZeroAt(t, off, 14);
  ZeroAt(t, 1874, 500);
  ZeroAt(t, 2542, 45);
  ZeroAt(t, 2601, 15);
  memset(t->szMarketName, 0, sizeof t->szMarketName);
  memset(t->szSaleAccount, 0, sizeof t->szSaleAccount);
  ZeroAt(t, 2812, 11);

  // 2. Result "-3" (no terminator in the header copy).
  memcpy(f->szRespCode, "-3", 2);
  memcpy(t->szResultCode, "-3", 2);

  // 3. Per-transaction flags.
  t->nCardRead = 0;
  t->bSaleType = 0;
  t->bRefund = 0;
  t->bUp50 = 0;
  t->nShebaIdx = 0;
  t->bTashim = 0;
  t->bVasHost = 0;
  t->bFixedSaleId = 0;
  t->bPayIdAlg54 = 0;
  static const size_t kBytes[] = {756,  760,  761,  762,  871,  2483, 2484, 2485, 2486, 2489, 2490,
                                  2491, 2493, 2512, 2513, 2600, 2732, 2733, 2804, 2805, 2806, 2823};
  for (size_t off : kBytes) ZeroAt(t, off, 1);
  static const size_t kZeroWords[] = {712, 2516, 2588, 2736, 2792, 2800};
  for (size_t off : kZeroWords) SetWordAt(t, off, 0);
  static const size_t kMinusOneWords[] = {696, 708, 2432, 2436, 2504, 2592, 2712, 2716, 2720, 2724, 2728, 2796};
  for (size_t off : kMinusOneWords) SetWordAt(t, off, -1);

  // 4. No transaction chosen.
  t->TransType = TRANS_NONE;
  TransTypeMenu = TRANS_NONE;

  // 5. A transaction never leaves the printer open.
  ClosePrinter();
}

// Masks in place: "1234567890123456" becomes "123456******3456". Masking a second time changes
// nothing.
void MaskStoredPan(char* pan) {
  size_t len = strnlen(pan, sizeof g_TranObj.IsoFields.szPan);
  // The bound on len keeps the terminator of a short number: ten digits become six digits and four
  // '*'.
  for (size_t i = 6; i < 12 && i < len; ++i) pan[i] = '*';
}

static int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A voucher reply carries the charge PIN as tag 71 of field 48 (2-digit tag,
// 2 hex digits of length, value): the stored copy keeps the list with that
// value overwritten by '*'. The scan stops where a length is not hexadecimal,
// as the tag reader does.
static void MaskVoucherPinTag(uint8_t* field, size_t fieldSize) {
  size_t length = ((size_t)field[0] << 8) | field[1];
  if (length > fieldSize - 2) length = fieldSize - 2;
  uint8_t* list = field + 2;
  for (size_t at = 0; at + 4 <= length;) {
    int hi = HexDigit(list[at + 2]), lo = HexDigit(list[at + 3]);
    if (hi < 0 || lo < 0) return;
    size_t valueLength = (size_t)hi * 16 + (size_t)lo;
    size_t value = at + 4;
    size_t end = value + valueLength > length ? length : value + valueLength;
    if (list[at] == '7' && list[at + 1] == '1') memset(list + value, '*', end - value);
    at = value + valueLength;
  }
}

void MakeStoredRecord(const TranObj* src, TranObj* dst, int file) {
  if (dst != src) memcpy(dst, src, sizeof *dst);
  memset(dst->szVoucherPin, 0, sizeof dst->szVoucherPin);
  memset(dst->ucPinBlockCopy, 0, sizeof dst->ucPinBlockCopy);
  memset(dst->IsoFields.szTrack2, 0, sizeof dst->IsoFields.szTrack2);
  memset(dst->IsoFields.ucPinBlock, 0, sizeof dst->IsoFields.ucPinBlock);
  MaskVoucherPinTag(dst->IsoFields.ucField48, sizeof dst->IsoFields.ucField48);
  if (file == kJournalFile || file == kLastTicketFile) MaskStoredPan(dst->IsoFields.szPan);
}
