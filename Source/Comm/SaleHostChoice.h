// The host (NII and TPDU) and the terminal and merchant identifiers a sale of a
// given type goes with when they are not the default ones, written into the
// same fields of g_TranObj the request builders fill.
#pragma once

// NII and TPDU from ACQS._1.HOST.NIITALVK and ACQS._1.HOST.TPDUTALVEK (the
// instalment host).
void SetTalvekNiiTpdu(void);
// The instalment host when sale type 1 or sale algorithm 43 is active and
// bVasHost is 0; otherwise ACQS._1.HOST.NIIVAS and TPDUVAS.
void SetVasNiiTpdu(void);
// SetVasNiiTpdu when bVasHost is set; otherwise ACQS._1.HOST.NIIBILL and TPDUBILL.
void SetBillNiiTpdu(void);
// From SALE_ALGORITHM.DATA1 "c*item1*...*itemc*TPDU": stores TPDU (exactly 10
// hexadecimal digits) under ACQS._1.HOST.TPDUTALVEK and its characters 2 to 5
// (from 0) under ACQS._1.HOST.NIITALVK. 1 stored; 0 and nothing stored for an
// empty text, a count below 1, or an item that is not 10 hexadecimal digits.
int StoreTalvekHost(void);
// The merchant n = MUlTIMERCHANT.ENABLE_INDEX (1 to 8): n into
// nMerchantIndex (and its copy), field 41 := MUlTIMERCHANT._n.TID, field 42 :=
// .MID, szStoreName and RECEIPT.HEADER.LN1 := .NAME. 0 applied; 22 and nothing
// changed for an index outside 1-8 or a missing or empty TID, MID or NAME.
int ApplyMultiMerchantIndex(void);
int ApplyMultiMerchantIndexFwd(void);
// Unless sale type 7 is active: the kept track 2 into field 35, the kept card
// number into field 2.
void CopyTempCardToTranObj(void);
// A charity request: fields 22 "021" and 25 "00", 12 and 13 from the clock,
// bCharity 1, fields 41 and 42 from NIKOOKARI._n (n = nCharityIndex), field 62
// 00 06 "000001", NII and TPDU of ACQS._AcqNo, then PrepPkt_PURCHASE (whose
// result is returned).
int SetCharityReqFields(void);
// Field 41 := ACQS._AcqNo.HOST.TID (also into szSaleId); then fields 41 and 42 :=
// TID and MID of SALE_ALGORITHM.DATA1 group 0.
void SetSepahCardIds(void);
// The same with group 0 for kind 1 (Behin card), group 1 for kind 2 (Refahi card).
void SetBehinRefahiIds(int kind);
// bAlgDataIds 1; TID and MID of DATA1 group 1.
void SetAlgDataIdsFlag(void);
// TID and MID of DATA1 group 1, group 2.
void SetAlgDataIdsGroup1(void);
void SetAlgDataIdsGroup2(void);
