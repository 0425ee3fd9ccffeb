// Request builders: the fields common to every first request of a transaction,
// one builder per message kind (bitmap, message type, processing code, currency,
// the field-48 TLV text and the field-62 request identifier), and the rebuild of
// a queued record as its reversal or advice. Builders write the field buffers of
// g_TranObj; the exchange packs whatever the buffers and the bitmap say.
#pragma once

#include <stdint.h>

#include "TranObj.h"

// Results of the builders.
#define REQ_BUILT 1  // the request is complete in g_TranObj
#define REQ_NONE 0   // no builder for the transaction type: nothing was built
#define REQ_NOT_BUILT \
  4  // the request cannot be formed; field 0 is left empty so
     // the exchange refuses to pack it and nothing is sent

// Field-48 tags of requests: two characters each, then the length as two
// upper-case hexadecimal digits, then the value.
#define TAG_SERVICE_CODE "08"
#define TAG_MOBILE_NUMBER "37"
#define TAG_BILL_ID "12"
#define TAG_PAYMENT_ID "13"
#define TAG_REQUEST_DATE "24"
#define TAG_SHEBA_ID "33"

// Request codes (the 3 digits of field 62 after "14").
#define REQ_CODE_PURCHASE 200
#define REQ_CODE_BALANCE 108
#define REQ_CODE_CHARGE 282
#define REQ_CODE_TOPUP 284
#define REQ_CODE_BILLPAYT 280
#define REQ_CODE_REVERSAL 400
#define REQ_CODE_ADVICE 215
#define REQ_CODE_KEY_INJECTION 996
#define REQ_CODE_GET_PARAM 995
#define REQ_CODE_GET_SHEBA 972
#define REQ_CODE_SET_SHEBA 973

// Length of the terminal-information template.
#define TERM_INFO_TLV_TEMPLATE_LEN 70

// The template's layout: the interface version (2 characters) and the
// application version (8) are what each release puts in it; make and model and
// the terminal's address text are the same in both.
#define TERM_INFO_TLV_TEXT(interface, version) \
  "0102" interface "40012" "4308" version "6D010" "350E192.168.100.10" "6C010" "440F0024tel mar5390"

// The terminal-information TLV text every request's field 48 begins with
// (70 characters and a terminator).
// Release twin: see Source/Legacy
extern const char TermInfoTlvTemplate[TERM_INFO_TLV_TEMPLATE_LEN + 1];

// Scratch bitmap each builder clears, fills and copies into field 1.
extern unsigned char g_BitMap[8];

// Every function below works on g_TranObj; its overload taking a record works
// on that record instead (the pending-transaction worker builds its advice in a
// record of its own) and leaves g_BitMap alone, so both may run at once.

// ucNII (2 bytes) and ucTPDU (5 bytes) of g_TranObj from the hexadecimal texts
// ACQS._1.HOST.NII and ACQS._1.HOST.TPDU.
void SetDefaultHostNiiTpdu(void);
void SetDefaultHostNiiTpdu(TranObj* rec);

// Common fields of a first request (NII/TPDU, 22 "021", 25 "29" for
// TRANS_PURCHASE_REVERSAL and TRANS_OTHER_REVERSAL else "10", 12 hhmmss and 13
// MMDD of now, 41 TID and 42 MID of acquirer 1), then the builder of TransType
// (purchase, balance, voucher, bill, top-up and the four terminal management
// types). Returns the builder's result, REQ_NONE when the type has no builder.
int SetCommReqField_5390(void);
int SetCommReqField_5390(TranObj* rec);

// The builders: each writes g_TranObj and returns REQ_BUILT or REQ_NOT_BUILT.
// A top-up product other than the three operator identifiers, or a bill
// identifier too short to carry a service code, is not built.
int PrepPkt_PURCHASE(void);
int PrepPkt_PURCHASE(TranObj* rec);
int PrepPkt_BALANCE(void);
int PrepPkt_BALANCE(TranObj* rec);
int PrepPkt_CHARGE(void);
int PrepPkt_CHARGE(TranObj* rec);
int PrepPkt_TOPUP(void);
int PrepPkt_TOPUP(TranObj* rec);
int PrepPkt_BILLPAYT_PAYMENT(void);
int PrepPkt_BILLPAYT_PAYMENT(TranObj* rec);
int PrepPkt_KeyInjection(void);
int PrepPkt_KeyInjection(TranObj* rec);
int PrepPkt_GetParam(void);
int PrepPkt_GetParam(TranObj* rec);
int PrepPkt_GetSheba(void);
int PrepPkt_GetSheba(TranObj* rec);
int PrepPkt_SetSheba(void);
int PrepPkt_SetSheba(TranObj* rec);
int PrepPkt_REVERSAL_PURCHASE(void);
int PrepPkt_REVERSAL_PURCHASE(TranObj* rec);
int PrepPkt_REVERSAL_CHARGE(void);
int PrepPkt_REVERSAL_CHARGE(TranObj* rec);
int PrepPkt_REVERSAL_TOPUP(void);
int PrepPkt_REVERSAL_TOPUP(TranObj* rec);
int PrepPkt_REVERSAL_BILLPAYT(void);
int PrepPkt_REVERSAL_BILLPAYT(TranObj* rec);
int PrepPkt_ADVICE_PURCHASE(void);
int PrepPkt_ADVICE_PURCHASE(TranObj* rec);
int PrepPkt_ADVICE_CHARGE(void);
int PrepPkt_ADVICE_CHARGE(TranObj* rec);
int PrepPkt_ADVICE_TOPUP(void);
int PrepPkt_ADVICE_TOPUP(TranObj* rec);
int PrepPkt_ADVICE_BILLPAYT(void);
int PrepPkt_ADVICE_BILLPAYT(TranObj* rec);

// The reversal of the queued record in g_TranObj: nOrgTransType := TransType;
// a purchase → its reversal and TransType := TRANS_PURCHASE_REVERSAL; voucher,
// bill and top-up → their reversals, type kept; any other type builds nothing
// (REQ_NONE), TransType := TRANS_PURCHASE_REVERSAL and field 0 is emptied, so
// the stored request cannot go out again as it was.
int PrepReversalPacket(void);
int PrepReversalPacket(TranObj* rec);
// The advice of the queued record: purchase, voucher, bill and top-up → their
// advices; any other type builds nothing (REQ_NONE), TransType := TRANS_PURCHASE
// and field 0 is emptied.
int PrepAdvicePacket(void);
int PrepAdvicePacket(TranObj* rec);
