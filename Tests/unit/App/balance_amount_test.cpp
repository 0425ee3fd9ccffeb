// The balance of a balance inquiry's reply: taken only from a field 54 the
// reply carries, and only when its 12 characters are digits; anything else
// reads as a balance of zero, which the flow shows as an error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Bitmap.h"
#include "TranObj.h"
#include "TransactionFlows.h"

namespace {

void SetField54(const std::string& data) {
  uint8_t* f = g_TranObj.IsoFields.ucField54;
  f[0] = static_cast<uint8_t>(data.size() >> 8);
  f[1] = static_cast<uint8_t>(data.size() & 0xFF);
  memcpy(f + 2, data.data(), data.size());
}

TEST(BalanceAmount, only_twelve_digits_of_a_present_field_54_count) {
  struct Case {
    const char* name;
    bool bit54;
    std::string data;
    int ok;
    const char* amount;
  } cases[] = {
      {"balance", true, "1001364C000012345678", 1, "000012345678"},
      {"longer field", true, "1001364C000012345678 and more", 1, "000012345678"},
      {"field left from an earlier reply", false, "1001364C000012345678", 0, "000000000000"},
      {"short", true, "1001364C00001234567", 0, "000000000000"},
      {"not digits", true, "1001364C0000123456-8", 0, "000000000000"},
      {"blanks", true, "1001364C            ", 0, "000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memset(&g_TranObj, 0, sizeof g_TranObj);
    SetField54(c.data);
    if (c.bit54) BitmapSetBit(g_TranObj.IsoFields.ucBitMap, 54);
    char out[13];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(TakeBalanceAmount(out), c.ok);
    EXPECT_STREQ(out, c.amount);
  }
}

}  // namespace
