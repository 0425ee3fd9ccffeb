// Fuzz target: the readers of the organisation data (SALE_ALGORITHM.DATA1) behind
// the market and sale-algorithm screens - the market prices, the BIN-dependent
// price list and discount, the installment counts, the BIN list and the sale
// identifier - over arbitrary text, with a real configuration store in a
// memory-backed terminal home (see fuzz_home.h). Input: the list line chosen, the
// count typed, the digits compared, the full length, then the data.
//
// The list, the entry and the message screens are replaced at link time (see
// CMakeLists.txt): the list checks what it is given and answers the chosen line,
// the entry answers the typed count, the message returns at once. Whatever the
// data, field 4 is 12 digits or unchanged, the texts of the record stay
// terminated within their fields and the record around them untouched.
#include <stdio.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "MarketScreens.h"
#include "TranObj.h"
#include "config.h"
#include "fuzz_home.h"
#include "pc_internal.h"

namespace {

int g_choice = 1;       // the line the list answers
char g_typed[4] = "1";  // what the entry answers
int g_listMax = 0;      // the longest list allowed for the screen under test

bool Setup() {
  fuzz::MakeHome("market_data");
  pc::set_time_scale(1000);
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
  return true;
}

bool IsDigits(const char* text, size_t minLen, size_t maxLen) {
  size_t len = strnlen(text, maxLen + 1);
  if (len < minLen || len > maxLen) return false;
  for (size_t i = 0; i < len; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

void CheckAmount(const char* before) {
  const char* a = g_TranObj.IsoFields.szAmount;
  if (strcmp(a, before) != 0 && !(strlen(a) == 12 && IsDigits(a, 12, 12))) abort();
}

std::string Stored(const char* key) {
  char buf[64] = {0};
  if (GetCfgData(key, buf, sizeof buf) < 0) return "<absent>";
  return buf;
}

}  // namespace

extern "C" {
int __wrap__Z14ListSelectMenuPKcS0_PKS0_iiii(const char*, const char*, const char* const* items, int count, int, int,
                                             int) {
  if (count < 0 || count > g_listMax) abort();
  for (int i = 0; i < count; ++i)
    if (items[i] == nullptr || strnlen(items[i], 512) == 512) abort();
  return g_choice;
}
int __wrap__Z13UiShowMessageiPKcS0_S0_i(int, const char*, const char*, const char*, int) { return 0; }
int __wrap__Z10UiGetInputPKcS0_S0_iiiiPc(const char*, const char*, const char*, int, int, int, int maxLen,
                                         char* buffer) {
  snprintf(buffer, static_cast<size_t>(maxLen) + 1, "%s", g_typed);
  return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size < 4) return 0;
  g_choice = static_cast<int8_t>(data[0]) % 16;
  snprintf(g_typed, sizeof g_typed, "%u", data[1] % 100);
  const int n = static_cast<int8_t>(data[2]);
  const std::string fullLen = std::to_string(static_cast<int8_t>(data[3]));
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4 > 700 ? 700 : size - 4);
  text = text.c_str();
  PutCfgData("SALE_ALGORITHM.DATA1", text.data(), static_cast<int>(text.size()));
  PutCfgData("SALE_ALGORITHM.DATA2", text.data(), static_cast<int>(text.size()));
  PutCfgData("SALE_ALGORITHM.FULLLEN", fullLen.data(), static_cast<int>(fullLen.size()));

  std::memset(&g_TranObj, 0x5A, sizeof g_TranObj);
  strcpy(g_TranObj.IsoFields.szPan, "6104331234567890");
  strcpy(g_TranObj.IsoFields.szAmount, "000000067890");
  g_TranObj.szInstallment[0] = 0;
  g_TranObj.nCampaignIdx = -1;

  int found = FindCardBinInList(text.c_str(), n);
  if (found != -1 && (found < 1 || found > 9)) abort();

  g_listMax = 0;
  if (ManageMarketMenu() == 1) {
    int count = atoi(Stored("MARKET.COUNT_AMOUNT").c_str());
    if (count < 1 || count > 10) abort();
    for (int k = 1; k <= count; ++k)
      if (!IsDigits(Stored(ConfigPath("MARKET._%d.AMOUNT", k)).c_str(), 1, 12)) abort();
  }

  g_listMax = 7;
  int r = SelectAmountByCardBin();
  if (r != 0 && r != 1) abort();
  CheckAmount("000000067890");
  if (r == 0 && strcmp(g_TranObj.IsoFields.szAmount, "000000067890") != 0) abort();

  strcpy(g_TranObj.IsoFields.szAmount, "000000067890");
  r = ApplyCardBinDiscount();
  CheckAmount("000000067890");
  if (r == 0 && strcmp(g_TranObj.IsoFields.szAmount, "000000067890") != 0) abort();
  if (r == 1 && strtoll(g_TranObj.IsoFields.szAmount, nullptr, 10) > 67890) abort();
  if (strcmp(g_TranObj.szOrigAmount, "000000067890") != 0) abort();

  g_listMax = 13;
  r = SelectInstallmentCount();
  if (r == 1 && !IsDigits(g_TranObj.szInstallment, 1, 3)) abort();
  if (r != 1 && g_TranObj.szInstallment[0] != 0) abort();
  if (r == 1 && GetInstallmentId() != 1) abort();
  if (memchr(g_TranObj.szInstallment, 0, sizeof g_TranObj.szInstallment) == nullptr) abort();

  if (LoadSaleIdFromAlgData() != 1) abort();

  // The bytes after the texts written are still the fill.
  if (g_TranObj.r2183[0] != 0x5A || g_TranObj.r1831 != 0x5A || g_TranObj.nCampaignIdx != -1) abort();
  return 0;
}
