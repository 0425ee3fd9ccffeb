// Special-sale host and merchant selection against a real configuration store:
// the instalment host taken from a DATA1 list (read whole, the item checked), the
// host keys read back into NII and TPDU, the multi-merchant index applied or
// refused with nothing changed, the identifier groups of DATA1 (also through the
// sale dispatcher's bill kind 1), the charity request, and the kept card wiped
// by an idle pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IdleLoop.h"
#include "SaleDispatcher.h"
#include "SaleHostChoice.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

// A failed write is a fatal failure, but ASSERT_EQ returns from this helper alone, so the calling
// test runs on. The length is passed in bytes, which lets the Persian names and the empty value go
// in as they are.
void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
}

// Upper-case digits, high half of the byte first: 0x01 0x23 gives "0123". It turns the packed NII
// and TPDU fields back into the text form the configuration keys hold.
std::string Hex(const uint8_t* p, size_t n) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
  return s;
}

// ClearTranObjects runs before each test, so fields that a test expects to be empty or 0 do not
// carry values from the test before. Tests that loop over setters have to clear again themselves.
class SaleHostChoice : public testing::Test {
 protected:
  SaleHostChoice() : screen_(10) {}
  void SetUp() override { ClearTranObjects(); }
  ScreenHome screen_;
};

// The number c before the first star selects item c + 1 of what follows: with "2*x*y*6001230000"
// that is the third item. The NII is digits 3 to 6 of that item, here "0123". A count of 0 is
// refused even though "0*6001230000" does have a well-formed item 1, and the case of the
// hexadecimal letters is kept.
TEST_F(SaleHostChoice, instalment_host_comes_from_a_ten_digit_item_of_the_whole_list) {
  const std::string pad(60, 'x');  // item 1 longer than the 50 bytes once read
  const struct {
    std::string data1;
    int stored;
    const char* tpdu;
    const char* nii;
  } cases[] = {
      {"2*x*y*6001230000", 1, "6001230000", "0123"},
      {"2*" + pad + "*y*60abcdef00", 1, "60abcdef00", "abcd"},
      {"2*x*y*60012300", 0, nullptr, nullptr},      // 8 digits
      {"2*x*y*600123000099", 0, nullptr, nullptr},  // 12
      {"2*x*y*60012300G0", 0, nullptr, nullptr},    // not hexadecimal
      {"1*x", 0, nullptr, nullptr},                 // no item c + 1
      {"0*6001230000", 0, nullptr, nullptr},
      {"-1*6001230000", 0, nullptr, nullptr},
      {"", 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Both keys start from "old" in each round, so a refusal that blanked a key, or wrote one of
    // the two, would show.
    Put("ACQS._1.HOST.TPDUTALVEK", "old");
    Put("ACQS._1.HOST.NIITALVK", "old");
    Put("SALE_ALGORITHM.DATA1", c.data1);
    EXPECT_EQ(StoreTalvekHost(), c.stored) << c.data1;
    EXPECT_EQ(StoredValue("ACQS._1.HOST.TPDUTALVEK"), c.tpdu ? c.tpdu : "old") << c.data1;
    EXPECT_EQ(StoredValue("ACQS._1.HOST.NIITALVK"), c.nii ? c.nii : "old") << c.data1;
  }
  // The last case was refused and left "old" in both keys, so a good host has to be stored again
  // before the read-back. SetTalvekNiiTpdu packs the text two digits to a byte, giving 2 bytes of
  // NII and 5 of TPDU.
  Put("SALE_ALGORITHM.DATA1", "2*x*y*6001230000");
  ASSERT_EQ(StoreTalvekHost(), 1);
  SetTalvekNiiTpdu();
  EXPECT_EQ(Hex(g_TranObj.ucNII, 2), "0123");
  EXPECT_EQ(Hex(g_TranObj.ucTPDU, 5), "6001230000");
}

// With the flag set, both setters choose the VAS keys, even for sale type 1. With it clear,
// SetVasNiiTpdu takes the TALVEK pair for sale type 1 or algorithm 43 and the VAS pair otherwise,
// while SetBillNiiTpdu takes the BILL pair.
TEST_F(SaleHostChoice, value_added_and_bill_hosts_follow_the_sale_type_and_the_vas_flag) {
  Put("ACQS._1.HOST.NIITALVK", "0011");
  Put("ACQS._1.HOST.TPDUTALVEK", "6000110000");
  Put("ACQS._1.HOST.NIIVAS", "0022");
  Put("ACQS._1.HOST.TPDUVAS", "6000220000");
  Put("ACQS._1.HOST.NIIBILL", "0033");
  Put("ACQS._1.HOST.TPDUBILL", "6000330000");
  const struct {
    const char* saleType;
    const char* algorithm;
    int vas;
    void (*set)(void);
    const char* nii;
  } cases[] = {
      {"1", "0", 0, SetVasNiiTpdu, "0011"},  {"0", "43", 0, SetVasNiiTpdu, "0011"},
      {"1", "0", 1, SetVasNiiTpdu, "0022"},  {"0", "0", 0, SetVasNiiTpdu, "0022"},
      {"0", "0", 0, SetBillNiiTpdu, "0033"}, {"0", "0", 1, SetBillNiiTpdu, "0022"},
      {"1", "0", 1, SetBillNiiTpdu, "0022"},
  };
  for (const auto& c : cases) {
    Put("SALE_TYPE.STATUS", c.saleType);
    Put("SALE_ALGORITHM.NO", c.algorithm);
    g_TranObj.bVasHost = static_cast<uint8_t>(c.vas);
    c.set();
    EXPECT_EQ(Hex(g_TranObj.ucNII, 2), c.nii) << c.saleType << " " << c.algorithm << " " << c.vas;
    // The expected TPDU is built from the last two NII digits: "0033" gives "6000" + "33" +
    // "0000". This works because the host values above are written to that pattern, so new ones
    // must follow it.
    EXPECT_EQ(Hex(g_TranObj.ucTPDU, 5), std::string("6000") + (c.nii + 2) + "0000");
  }
}

// Valid indexes run from 1 to 8, and the chosen entry needs a name. A refusal returns 22 and must
// leave the terminal number, the receipt header and the merchant index as they were.
TEST_F(SaleHostChoice, multi_merchant_index_is_applied_whole_or_not_at_all) {
  for (int n = 1; n <= 8; ++n) {
    std::string m = "MUlTIMERCHANT._" + std::to_string(n);
    Put((m + ".TID").c_str(), "3000000" + std::to_string(n));
    Put((m + ".MID").c_str(), "30000000000000" + std::to_string(n));
    Put((m + ".NAME").c_str(), "فروشگاه " + std::to_string(n));
  }
  Put("MUlTIMERCHANT._5.NAME", "");
  Put("RECEIPT.HEADER.LN1", "فروشگاه اصلی");
  const char* refused[] = {"0", "9", "-3", "", "5"};  // 5: no name
  for (const char* index : refused) {
    Put("MUlTIMERCHANT.ENABLE_INDEX", index);
    strcpy(g_TranObj.IsoFields.szTermId, "11111111");
    EXPECT_EQ(ApplyMultiMerchantIndex(), 22) << index;
    EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "11111111");
    EXPECT_EQ(StoredValue("RECEIPT.HEADER.LN1"), "فروشگاه اصلی") << index;
    EXPECT_EQ(g_TranObj.nMerchantIndex, 0);
  }
  // Entry 3 is complete, so its name goes both to the current record and to the stored receipt
  // header, which is why the header has to be checked in the configuration too.
  Put("MUlTIMERCHANT.ENABLE_INDEX", "3");
  EXPECT_EQ(ApplyMultiMerchantIndexFwd(), 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "30000003");
  EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, "300000000000003");
  EXPECT_STREQ(g_TranObj.szStoreName, "فروشگاه 3");
  EXPECT_EQ(StoredValue("RECEIPT.HEADER.LN1"), "فروشگاه 3");
  EXPECT_EQ(g_TranObj.nMerchantIndex, 3);
  EXPECT_EQ(g_TranObj.nMultiMerchantIndexCopy, 3);
}

// DATA1 splits at "$" into groups and at "*" into terminal and merchant number. The setters count
// differently: SetAlgDataIdsGroup1 takes the second group, as SetBehinRefahiIds(2) does, while
// SetBehinRefahiIds(1) takes the first.
TEST_F(SaleHostChoice, identifier_groups_of_data1_go_to_fields_41_and_42) {
  Put("SALE_ALGORITHM.DATA1", "10000001*100000000000001$20000002*200000000000002$30000003*300000000000003");
  Put("ACQS._1.HOST.TID", "99999999");
  const struct {
    void (*set)(void);
    const char* tid;
    const char* mid;
  } cases[] = {
      {SetAlgDataIdsGroup1, "20000002", "200000000000002"},
      {SetAlgDataIdsGroup2, "30000003", "300000000000003"},
      {SetSepahCardIds, "10000001", "100000000000001"},
      {[] { SetBehinRefahiIds(1); }, "10000001", "100000000000001"},
      {[] { SetBehinRefahiIds(2); }, "20000002", "200000000000002"},
      {SetAlgDataIdsFlag, "20000002", "200000000000002"},
  };
  for (const auto& c : cases) {
    ClearTranObjects();
    c.set();
    EXPECT_STREQ(g_TranObj.IsoFields.szTermId, c.tid);
    EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, c.mid);
  }
  // This looks at what the last row of the table left behind, so the SetAlgDataIdsFlag row must
  // stay last.
  EXPECT_EQ(g_TranObj.bAlgDataIds, 1);
  ClearTranObjects();
  SetSepahCardIds();
  EXPECT_STREQ(g_TranObj.szSaleId, "99999999");  // the acquirer's own TID kept
  // A missing group leaves the fields alone.
  strcpy(g_TranObj.IsoFields.szTermId, "KEEP");
  // Without a "$" there is one group, and SetAlgDataIdsGroup2 asks for the third.
  Put("SALE_ALGORITHM.DATA1", "1*1");
  SetAlgDataIdsGroup2();
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "KEEP");
}

// The two bill numbers differ in their third digit alone: 2 selects the group after the leading
// "1", and 4 the one after that.
TEST_F(SaleHostChoice, bill_kind_1_takes_the_identifiers_of_its_group) {
  Put("SALE_ALGORITHM.NO", "38");
  Put("SALE_ALGORITHM.DATA1", "1$20000002*200000000000002$30000003*300000000000003");
  const struct {
    const char* bill;
    const char* tid;
  } cases[] = {{"122621234567890123", "20000002"}, {"124621234567890123", "30000003"}};
  for (const auto& c : cases) {
    ClearTranObjects();
    int result = -1;
    {
      // GetSaleIdByAlgorithm waits for keys, so it runs on its own thread while the test types.
      // The result is read after this block, because it relies on the thread object being gone by
      // then.
      ScreenThread t([&] { result = GetSaleIdByAlgorithm(); });
      t.WaitShown();
      TypeKeys(c.bill);
      PressKey("enter");
      // WaitShown covers the first entry only. The pause gives the second one time to come up
      // before its digits are typed.
      sysDelayMs(300);
      TypeKeys("12345678");
      PressKey("enter");
    }
    EXPECT_EQ(result, 1) << c.bill;
    EXPECT_STREQ(g_TranObj.IsoFields.szTermId, c.tid);
    EXPECT_EQ(std::string(g_TranObj.szSaleId), std::string("001|") + c.bill + "$12345678|");
  }
}

// nCharityIndex 2 picks the NIKOOKARI._2 identifiers, while the host comes from the plain NII and
// TPDU keys of acquirer 1. Time and date follow the clock, so just their lengths are compared.
TEST_F(SaleHostChoice, charity_request_carries_its_fields) {
  Put("NIKOOKARI._2.TID", "40000004");
  Put("NIKOOKARI._2.MID", "400000000000004");
  Put("ACQS._1.HOST.NII", "0044");
  Put("ACQS._1.HOST.TPDU", "6000440000");
  g_TranObj.AcqNo = 1;
  g_TranObj.nCharityIndex = 2;
  g_TranObj.TransType = TRANS_PURCHASE;
  SetCharityReqFields();
  const IsoFieldBuffers& f = g_TranObj.IsoFields;
  EXPECT_STREQ(f.szEntryMode, "021");
  EXPECT_STREQ(f.szField25, "00");
  EXPECT_EQ(strlen(f.szLocalTime), 6u);
  EXPECT_EQ(strlen(f.szLocalDate), 4u);
  EXPECT_STREQ(f.szTermId, "40000004");
  EXPECT_STREQ(f.szMerchantId, "400000000000004");
  EXPECT_EQ(g_TranObj.bCharity, 1);
  EXPECT_EQ(Hex(g_TranObj.ucNII, 2), "0044");
  EXPECT_EQ(Hex(g_TranObj.ucTPDU, 5), "6000440000");
}

TEST_F(SaleHostChoice, kept_card_is_copied_unless_sale_type_7_and_wiped_by_an_idle_pass) {
  strcpy(m_szTempTrack2, "6037991234567890=29121010000000000");
  strcpy(m_szTempPan, "6037991234567890");
  Put("SALE_TYPE.STATUS", "7");
  g_TranObj.bSaleType = 1;
  CopyTempCardToTranObj();
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "");
  Put("SALE_TYPE.STATUS", "0");
  CopyTempCardToTranObj();
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "6037991234567890");
  EXPECT_STREQ(g_TranObj.IsoFields.szTrack2, "6037991234567890=29121010000000000");
  IdlePassBegin();
  // Every byte is compared, not the string: a zero in the first byte alone would make the buffer
  // look empty while the card digits behind it remained.
  for (size_t i = 0; i < sizeof m_szTempTrack2; ++i) EXPECT_EQ(m_szTempTrack2[i], 0) << i;
  for (size_t i = 0; i < sizeof m_szTempPan; ++i) EXPECT_EQ(m_szTempPan[i], 0) << i;
}

}  // namespace
