// The sale-type tests on a real store in a temporary terminal home: which test
// answers 1 for each sale type and algorithm, the gate of the current
// transaction that silences most of them, and the connection setting that the
// predial test alone changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "SaleTypes.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

struct Predicate {
  const char* name;
  int (*fn)(void);
};

// Labels of the tests that answer 1 are joined in this table's order, so a case expecting two
// labels would have to list them in the same order.
const Predicate kPredicates[] = {
    {"1", IsSaleType1},
    {"2", IsSaleType2},
    {"3", IsSaleType3},
    {"4", IsSaleType4},
    {"5", IsSaleType5},
    {"6", IsSaleType6},
    {"7", IsSaleType7},
    {"8/6", IsSaleType8Alg6},
    {"8/40", IsSaleType8Alg40},
    {"38flag", IsSaleAlg38Flag},
    {"predial", CheckSaleTypePredial},
};

class SaleTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { ProvideDeviceKey(home_); }
  // A failed ASSERT_EQ here returns from Put alone; the calling test is marked failed but carries
  // on with its case.
  static void Put(const char* key, const char* v) {
    // A null value leaves the key unwritten, which is how a case expresses an absent setting.
    if (v == nullptr) return;
    ASSERT_EQ(PutCfgData(key, v, static_cast<int>(strlen(v))), 0) << key;
  }
  TempHome home_{false};
};

TEST_F(SaleTypesTest, each_test_answers_for_its_type_and_the_gated_ones_only_with_the_gate) {
  struct Case {
    const char* status;  // SALE_TYPE.STATUS (null: absent)
    const char* alg;     // SALE_ALGORITHM.NO (null: absent)
    // Type 1, type 8 with algorithm 6 and the 38 flag are expected to answer even at 0; the flag
    // follows bPayIdAlg54 instead.
    int gate;            // bSaleType
    int payIdAlg54;      // bPayIdAlg54
    // Each label ends with a space, as in "8/6 "; an empty string means every test must answer 0.
    const char* trueOnes;
  } cases[] = {
      {"1", nullptr, 0, 0, "1 "},   {"1", nullptr, 1, 0, "1 "},
      {"2", nullptr, 0, 0, ""},     {"2", nullptr, 1, 0, "2 "},
      {"3", nullptr, 0, 0, ""},     {"3", nullptr, 1, 0, "3 "},
      {"4", nullptr, 1, 0, "4 "},   {"5", nullptr, 1, 0, "5 "},
      {"6", nullptr, 1, 0, "6 "},   {"7", "5", 1, 0, "7 "},
      {"7", nullptr, 0, 0, ""},     {"8", "6", 0, 0, "8/6 "},
      {"8", "6", 1, 0, "8/6 "},     {"8", "40", 0, 0, ""},
      {"8", "40", 1, 0, "8/40 "},   {"8", "5", 0, 0, ""},
      {"8", "5", 1, 0, "predial "}, {"8", "4", 1, 0, ""},
      {"9", "5", 1, 0, ""},         {nullptr, "38", 0, 1, "38flag "},
      {nullptr, "38", 0, 0, ""},    {nullptr, "385", 1, 1, "38flag "},  // two characters of the number are read
      {nullptr, "37", 0, 1, ""},    {nullptr, nullptr, 1, 1, ""},
  };
  for (const Case& c : cases) {
    // Without a new store, the null status of the "38" rows would still read as the "9" written by
    // the row before them.
    fs::remove("INTERNALCFG.XML");
    ReopenStore();
    Put("SALE_TYPE.STATUS", c.status);
    Put("SALE_ALGORITHM.NO", c.alg);
    // Starting from "Y" makes a change to "N" visible.
    Put("TRANSACTION.PREDIAL", "Y");
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.bSaleType = static_cast<uint8_t>(c.gate);
    g_TranObj.bPayIdAlg54 = static_cast<uint8_t>(c.payIdAlg54);
    std::string got;
    for (const Predicate& p : kPredicates) {
      int r = p.fn();
      // Any answer other than 0 or 1 fails here and adds no label to got.
      EXPECT_TRUE(r == 0 || r == 1) << p.name << " answered " << r;
      if (r == 1) got += std::string(p.name) + " ";
    }
    std::string at = std::string("status ") + (c.status ? c.status : "-") + " alg " + (c.alg ? c.alg : "-") + " gate " +
                     std::to_string(c.gate);
    EXPECT_EQ(got, c.trueOnes) << at;
    bool predial = got.find("predial") != std::string::npos;
    // This is read after all the tests have run, so a write by any of them shows. Status 8 with
    // algorithm 5 and the gate at 1 must leave "N"; with algorithm 4 it stays "Y".
    EXPECT_EQ(StoredValue("TRANSACTION.PREDIAL"), predial ? "N" : "Y") << at;
  }
}

}  // namespace
