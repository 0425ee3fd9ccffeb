// The transaction record: one 9304-byte image that carries a transaction from the
// choice of its type to its receipt. The same image is what the record files store,
// so the layout is a file format shared by both releases: every offset below is
// fixed and checked at compile time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

// ISO 8583 field buffers, one per field of the field table, each the field's
// maximum length plus 2 bytes, in table order. Text fields are NUL-terminated;
// variable binary fields hold a 2-byte big-endian length and the data.
typedef struct IsoFieldBuffers {
  char szMsgCode[6];     // field 0, message type
  uint8_t ucBitMap[10];  // field 1, 8 bitmap bytes
  char szPan[21];        // field 2
  char szProcCode[8];    // field 3
  char szAmount[14];     // field 4, 12 digits
  char szField5[14];
  char szField6[14];
  char szField7[12];
  char szField9[10];
  char szField10[10];
  char szTraceNo[8];    // field 11, "%06d"
  char szLocalTime[8];  // field 12, hhmmss
  char szLocalDate[6];  // field 13, MMDD
  char szField14[6];
  char szField16[6];
  char szField17[6];
  char szField19[5];
  char szField20[5];
  char szField21[5];
  char szEntryMode[5];  // field 22
  char szField23[5];
  uint8_t ucNIIField[4];  // field 24, the NII bytes
  char szField25[4];
  char szField26[4];
  char szField27[13];
  char szField28[10];
  char szField29[10];
  char szField32[10];
  char szField33[13];
  char szField34[30];
  char szTrack2[39];  // field 35
  char szRrn[14];     // field 37
  char szField38[8];
  char szRespCode[4];     // field 39
  char szTermId[10];      // field 41
  char szMerchantId[17];  // field 42
  char szField43[42];
  uint8_t ucField44[4];
  uint8_t ucField46[902];
  uint8_t ucField47[902];
  uint8_t ucField48[902];  // 2-byte length, text from 5058
  char szCurrency[5];      // field 49
  char szField50[5];
  char szField51[5];
  uint8_t ucPinBlock[10];  // field 52, 8-byte PIN block
  uint8_t ucField54[902];  // 2-byte length, data from 5985 (balance at 5993)
  uint8_t ucField60[202];
  uint8_t ucField61[1001];
  uint8_t ucField62[202];  // 2-byte length, text from 8090
  uint8_t ucField63[1002];
  uint8_t ucMac[10];  // field 64, the 8 MAC bytes of the last request
} IsoFieldBuffers;

// Transaction types: the values of TransType, nOrgTransType and TransTypeMenu.
// They are stored in the record files, so each value is fixed.
enum TransTypeCode {
  TRANS_NONE = 0,  // no transaction chosen
  TRANS_PURCHASE = 1,
  TRANS_PURCHASE_BY_ID = 2,     // purchase by sale identifier
  TRANS_BALANCE = 5,            // balance inquiry
  TRANS_BILL_CHOSEN = 7,        // bill payment as chosen in the menu, before its request is built
  TRANS_VOUCHER = 8,            // top-up by voucher: the charge PIN comes back in the reply
  TRANS_PURCHASE_REVERSAL = 9,  // a purchase reversal being sent
  TRANS_QR_PURCHASE = 12,
  TRANS_BILL = 13,            // bill payment as sent
  TRANS_TOPUP = 25,           // direct top-up of a mobile number
  TRANS_OTHER_REVERSAL = 26,  // sent as a purchase reversal is: condition code "29", no pictures
  TRANS_CLUB_PURCHASE = 32,
  TRANS_CLUB_BALANCE = 33,
  TRANS_KEY_INJECTION = 36,  // terminal management: working keys
  TRANS_GET_PARAM = 37,      // terminal management: parameter download
  TRANS_GET_SHEBA = 38,      // terminal management: Sheba list
  TRANS_SET_SHEBA = 39,      // terminal management: Sheba update
};

typedef struct TranObj {
  int32_t TransType;  // 0, a TransTypeCode
  uint8_t r4[4];
  int32_t nOrgTransType;  // 8, the type before a reversal was built
  int32_t nCommType;      // 12
  char szIssuerName[65];  // 16
  char szIssuerType[21];  // 81
  uint8_t r102[2];
  int32_t AcqNo;  // 104
  uint8_t r108[4];
  char szBillId[65];     // 112
  char szPaymentId[65];  // 177
  uint8_t r242[65];
  char szVoucherPin[33];     // 307
  char szVoucherSerial[65];  // 340
  char szProductName[65];    // 405
  char szProductId[33];      // 470
  char szCategoryId[33];     // 503
  char szCategoryText[101];  // 536
  char szSaleId[50];         // 637, the sale identifier (or sale data text) of a sale by identifier
  uint8_t r687[25];
  int32_t nClubOp;  // 712, club sale: 1 registration (no PIN: a provisioned block), 2 balance
  uint8_t r716[12];
  int32_t nVoucherCount;            // 728
  int32_t nChargeKind;              // 732
  char szMobileNo[16];              // 736
  int32_t nMultiMerchantIndexCopy;  // 752, the MUlTIMERCHANT index applied (also at 2424)
  uint8_t bKeepOwnCard;        // 756, the record keeps its own card: the kept card of a special sale is not copied in
  uint8_t bRespRecv;           // 757
  uint8_t bVasHost;            // 758, the request goes with the value-added-service host's NII and TPDU
  uint8_t bOnlineDone;         // 759
  uint8_t bClubSale;           // 760, the sale is a club service
  uint8_t bShrinePrePurchase;  // 761, a shrine plot is bought in advance
  uint8_t bFuelSale;           // 762, a fuel sale (the receipt has no fee line)
  uint8_t bExtPinPad;          // 763
  int32_t nCardRead;           // 764
  char szResultCode[2];        // 768, no terminator
  uint8_t r770[41];
  char szNetAmount[58];  // 811
  uint8_t bSaleType;     // 869
  uint8_t bRefund;       // 870
  uint8_t r871;
  uint8_t bSwipeReportArmed;  // 872
  char szSaleAccount[30];     // 873, the account of a fixed sale identifier
  uint8_t bFixedSaleId;       // 903, the sale identifier came from the configuration, not the customer
  uint8_t bPayIdAlg54;        // 904, a bill sale of the second bill kind
  uint8_t r905[69];
  char szOrgSaleData[75];  // 974, the data an organisation's sale carries ("customer|invoice|deliverer")
  uint8_t r1049[635];
  char szStoreName[100];       // 1684
  uint8_t ucPinBlockCopy[16];  // 1784
  uint8_t r1800[18];
  char szOrigAmount[13];  // 1818, the amount before a discount
  uint8_t r1831;
  char szFuelRefNo[13];  // 1832, the reference number of a fuel inquiry
  uint8_t r1845;
  char szTipAmount[13];  // 1846, the tip typed with the amount
  uint8_t r1859;
  char szTypedAmount[13];  // 1860, the amount as typed, before a share discount
  uint8_t r1873;
  char szInstallment[309];  // 1874, the installment count, "count|id" or an installment plan
  uint8_t r2183[231];
  char szTraceOverride[10];  // 2414
  int32_t nMerchantIndex;    // 2424, the active MUlTIMERCHANT index: the request carries its identifiers
  uint8_t r2428[55];
  int32_t nTashimIdx;  // 2483, the share (TASHIM._n) chosen for the amount
  uint8_t r2487;
  uint8_t bUp50;     // 2488
  uint8_t ucQrKind;  // 2489, the QR purchase's kind (1 amount and invoice, 2 invoice only, 3 none)
  uint8_t r2490[10];
  int32_t nShiftNo;  // 2500
  uint8_t r2504[4];
  int32_t nCharityIndex;  // 2508, n of the NIKOOKARI._n identifiers of a charity request
  uint8_t bCharity;       // 2512, the request is a charity purchase
  uint8_t r2513[3];
  uint8_t bAlgDataIds;  // 2516, the request carries the identifiers of SALE_ALGORITHM.DATA1 group 1
  uint8_t r2517[25];
  char szClubMember[23];  // 2542, club registration: "national code|mobile number"
  uint8_t r2565[23];
  int32_t nFuelType;  // 2588, the fuel code of a fuel sale
  uint8_t r2592[8];
  uint8_t bQrSale;  // 2600, the amount is paid by QR
  uint8_t r2601[66];
  char szTranDate[9];       // 2667, 20YYMMDD
  uint8_t ucNII[2];         // 2676
  uint8_t ucTPDU[5];        // 2678
  char szHostDateTime[13];  // 2683, YYMMDDhhmmss
  uint8_t r2696[36];
  uint8_t bLpgSale;          // 2732, a liquefied-gas sale (the receipt has no fee line)
  uint8_t bInstallmentPlan;  // 2733, the installment plan's amounts add up to the amount
  uint8_t r2734[2];
  int32_t nFuelOp;        // 2736, fuel sale: 1 purchase, 2 balance, 3 inquiry
  char szMarketName[50];  // 2740
  uint8_t r2790[2];
  int32_t nFuelLitres;     // 2792, the litres of a fuel purchase
  int32_t nCampaignIdx;    // 2796, the chosen club campaign (0-based), -1 none
  int32_t nCampaignCount;  // 2800, the club campaigns the host sent, at most the table's 6
  uint8_t r2804[2];
  uint8_t bTranExtraData;  // 2806, the request carries extra sale data (SetTranExtraDataFlag); a lost reply is retried
  uint8_t r2807;
  int32_t nShebaIdx;  // 2808
  uint8_t r2812[12];
  uint8_t bTashim;  // 2824
  uint8_t r2825[7];
  IsoFieldBuffers IsoFields;  // 2832
  uint8_t r9302[2];
} TranObj;

#pragma pack(pop)

#define TRANOBJ_SIZE 9304

extern TranObj g_TranObj;
extern TranObj g_BkupTranObj;
extern TranObj g_BkupTranObj_400_Bug_1;
extern TranObj g_BkupTranObj_400_Bug_2;
extern TranObj g_BkupTranObj_Temp;

// Transaction type chosen in the transaction menu (a TransTypeCode).
extern int32_t TransTypeMenu;
// Terminal identifier selected on the report screens.
extern char m_szTerminal[11];

// The card kept aside for a sale that takes it later (track 2 and card number):
// wiped with the records by ClearTranObjects.
extern char m_szTempTrack2[39];
extern char m_szTempPan[21];

// Zero the current record and its copies and the kept card; acquirer 1, no
// transaction type.
void ClearTranObjects(void);

// Prepare the current record for the next transaction once one has ended: clears
// the card data (PAN, track 2, PIN block), amount, trace and reference numbers and
// the per-transaction flags, marks the result "-3" and closes the printer.
void ResetTranObj(void);

// The copy of `src` written to record file `file` (an index of the record files):
// never holds track 2, the PIN block or the voucher PIN (neither its field nor
// tag 71 of the reply's field 48, whose value is overwritten by '*'); the journal and the
// last-ticket file keep the card number masked as the receipt prints it, the
// queues keep it whole because they send it.
void MakeStoredRecord(const TranObj* src, TranObj* dst, int file);

// The card number as kept in journal and last-ticket records: the first 6 and
// from the 13th character on, '*' in between.
void MaskStoredPan(char* pan);
