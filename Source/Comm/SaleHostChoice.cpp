// Hosts and merchants of the sales by type: host keys read as hexadecimal texts into
// ucNII/ucTPDU, identifier groups read from SALE_ALGORITHM.DATA1 ('$'-separated
// groups of '*'-separated TID and MID), each value cut to the field it goes to.
#include "SaleHostChoice.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "FieldExtract.h"
#include "HexBcd.h"
#include "RequestBuilders.h"
#include "SaleTypes.h"
#include "TranObj.h"
#include "config.h"
#include "sys.h"

#define DATA1_SIZE 250      // SALE_ALGORITHM.DATA1 as the selection operations read it
#define DATA1_IDS_SIZE 200  // as the identifier setters read it
#define TID_SIZE 12         // at most 11 characters
#define MID_SIZE 19         // at most 18 characters
#define TALVEK_TPDU_DIGITS 10
#define TALVEK_NII_FROM 2
#define TALVEK_NII_DIGITS 4
#define MERCHANT_INDEX_MAX 8
#define MERCHANT_NAME_SIZE 100
#define NOT_APPLIED 22

// ucNII and ucTPDU of g_TranObj from two hexadecimal texts of the configuration.
static void LoadNiiTpdu(const char* niiKey, const char* tpduKey) {
  char text[64];
  memset(text, 0, sizeof text);
  GetCfgData(niiKey, text, sizeof text);
  HexStrToBin(text, g_TranObj.ucNII, 2);
  memset(text, 0, sizeof text);
  GetCfgData(tpduKey, text, sizeof text);
  HexStrToBin(text, g_TranObj.ucTPDU, 5);
}

void SetTalvekNiiTpdu(void) { LoadNiiTpdu("ACQS._1.HOST.NIITALVK", "ACQS._1.HOST.TPDUTALVEK"); }

void SetVasNiiTpdu(void) {
  if ((IsSaleType1() || GetSaleAlgorithmNo() == 43) && g_TranObj.bVasHost == 0)
    SetTalvekNiiTpdu();
  else
    LoadNiiTpdu("ACQS._1.HOST.NIIVAS", "ACQS._1.HOST.TPDUVAS");
}

void SetBillNiiTpdu(void) {
  if (g_TranObj.bVasHost)
    SetVasNiiTpdu();
  else
    LoadNiiTpdu("ACQS._1.HOST.NIIBILL", "ACQS._1.HOST.TPDUBILL");
}

static int IsHexText(const char* text, size_t n) {
  if (strlen(text) != n) return 0;
  for (size_t i = 0; i < n; i++)
    if (HexNibble(text[i], HEX_EITHER_CASE) < 0) return 0;
  return 1;
}

int StoreTalvekHost(void) {
  char data[DATA1_SIZE + 1];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  if (data[0] == 0) return 0;
  char item[DATA1_SIZE + 1];
  memset(item, 0, sizeof item);
  if (GetStarField(data, 0, item, sizeof item) == NULL) return 0;
  int count = atoi(item);
  if (count <= 0) return 0;
  memset(item, 0, sizeof item);
  if (GetStarField(data, count + 1, item, sizeof item) == NULL) return 0;
  if (!IsHexText(item, TALVEK_TPDU_DIGITS)) return 0;
  PutCfgData("ACQS._1.HOST.TPDUTALVEK", item, TALVEK_TPDU_DIGITS);
  PutCfgData("ACQS._1.HOST.NIITALVK", item + TALVEK_NII_FROM, TALVEK_NII_DIGITS);
  return 1;
}

// The whole value of key into buf (size bytes, zeroed first); 1 when present and
// not empty.
static int ReadValue(const char* key, char* buf, int size) {
  memset(buf, 0, (size_t)size);
  return GetCfgData(key, buf, size) > 0 ? 1 : 0;
}

// Copies text into a field of size bytes, cut to size - 1 and terminated.
static void SetField(char* field, size_t size, const char* text) {
  size_t len = strnlen(text, size - 1);
  memcpy(field, text, len);
  memset(field + len, 0, size - len);
}

int ApplyMultiMerchantIndex(void) {
  int n = GetCfgInt("MUlTIMERCHANT.ENABLE_INDEX");
  if (n < 1 || n > MERCHANT_INDEX_MAX) return NOT_APPLIED;
  char tid[sizeof g_TranObj.IsoFields.szTermId];
  char mid[sizeof g_TranObj.IsoFields.szMerchantId];
  char name[MERCHANT_NAME_SIZE];
  if (!ReadValue(ConfigPath("MUlTIMERCHANT._%d.TID", n), tid, sizeof tid) ||
      !ReadValue(ConfigPath("MUlTIMERCHANT._%d.MID", n), mid, sizeof mid) ||
      !ReadValue(ConfigPath("MUlTIMERCHANT._%d.NAME", n), name, sizeof name))
    return NOT_APPLIED;
  g_TranObj.nMerchantIndex = n;
  g_TranObj.nMultiMerchantIndexCopy = n;
  SetField(g_TranObj.IsoFields.szTermId, sizeof g_TranObj.IsoFields.szTermId, tid);
  SetField(g_TranObj.IsoFields.szMerchantId, sizeof g_TranObj.IsoFields.szMerchantId, mid);
  SetField(g_TranObj.szStoreName, sizeof g_TranObj.szStoreName, name);
  PutCfgData("RECEIPT.HEADER.LN1", name, (int)strlen(name));
  return 0;
}

int ApplyMultiMerchantIndexFwd(void) { return ApplyMultiMerchantIndex(); }

void CopyTempCardToTranObj(void) {
  if (IsSaleType7()) return;
  SetField(g_TranObj.IsoFields.szTrack2, sizeof g_TranObj.IsoFields.szTrack2, m_szTempTrack2);
  SetField(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan, m_szTempPan);
}

int SetCharityReqFields(void) {
  IsoFieldBuffers* f = &g_TranObj.IsoFields;
  SetField(f->szEntryMode, sizeof f->szEntryMode, "021");
  SetField(f->szField25, sizeof f->szField25, "00");
  uint8_t t[8] = {0};
  sysGetTime(t);
  snprintf(f->szLocalTime, sizeof f->szLocalTime, "%02X%02X%02X", t[3], t[4], t[5]);
  snprintf(f->szLocalDate, sizeof f->szLocalDate, "%02X%02X", t[1], t[2]);
  g_TranObj.bCharity = 1;
  char value[MID_SIZE + 1];
  ReadValue(ConfigPath("NIKOOKARI._%d.TID", g_TranObj.nCharityIndex), value, sizeof value);
  SetField(f->szTermId, sizeof f->szTermId, value);
  ReadValue(ConfigPath("NIKOOKARI._%d.MID", g_TranObj.nCharityIndex), value, sizeof value);
  SetField(f->szMerchantId, sizeof f->szMerchantId, value);
  memset(f->ucField62, 0, sizeof f->ucField62);
  f->ucField62[0] = 0x00;
  f->ucField62[1] = 0x06;
  memcpy(f->ucField62 + 2, "000001", 6);
  char nii[48], tpdu[48];
  snprintf(nii, sizeof nii, "ACQS._%d.HOST.NII", g_TranObj.AcqNo);
  snprintf(tpdu, sizeof tpdu, "ACQS._%d.HOST.TPDU", g_TranObj.AcqNo);
  LoadNiiTpdu(nii, tpdu);
  return PrepPkt_PURCHASE();
}

// Fields 41 and 42 := TID and MID of DATA1 group g (fields left alone when the
// group or an item is missing).
static void SetIdsOfGroup(int g) {
  char data[DATA1_IDS_SIZE + 1];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  char group[DATA1_IDS_SIZE + 1];
  if (GetDollarField(data, g, group, sizeof group) == NULL) return;
  char tid[TID_SIZE], mid[MID_SIZE];
  IsoFieldBuffers* f = &g_TranObj.IsoFields;
  if (GetStarField(group, 0, tid, sizeof tid) != NULL) SetField(f->szTermId, sizeof f->szTermId, tid);
  if (GetStarField(group, 1, mid, sizeof mid) != NULL) SetField(f->szMerchantId, sizeof f->szMerchantId, mid);
}

// Field 41 := the acquirer's own TID, kept also in szSaleId.
static void SetAcquirerTid(void) {
  char tid[TID_SIZE];
  ReadValue(ConfigPath("ACQS._%d.HOST.TID", g_TranObj.AcqNo), tid, sizeof tid);
  SetField(g_TranObj.IsoFields.szTermId, sizeof g_TranObj.IsoFields.szTermId, tid);
  SetField(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, tid);
}

void SetSepahCardIds(void) {
  SetAcquirerTid();
  SetIdsOfGroup(0);
}

void SetBehinRefahiIds(int kind) {
  SetAcquirerTid();
  if (kind == 1) SetIdsOfGroup(0);
  if (kind == 2) SetIdsOfGroup(1);
}

void SetAlgDataIdsFlag(void) {
  g_TranObj.bAlgDataIds = 1;
  SetIdsOfGroup(1);
}

void SetAlgDataIdsGroup1(void) { SetIdsOfGroup(1); }

void SetAlgDataIdsGroup2(void) { SetIdsOfGroup(2); }
