// The shrine's grave plots and the sports club's services, in process on a real
// store and driven key by key: every fixed price of both area lists, the
// gravestone replacement, an amount typed for "سایر مبالغ", the area names; the
// club's registration (member text, fee, and the block its PIN step then sends),
// balance and purchase, and what a left list or refused entry leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "OrgSaleScreens.h"
#include "PinBlock.h"
#include "StdEntry.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "screen_keys.h"

namespace {

std::string Drawn(const std::string& text) { return "\"text\":\"" + std::string(ToVisualText(text.c_str())) + "\""; }

struct Step {
  std::string shows;
  std::string keys;  // "=DIGITS": typed, then Enter; else key names
};

int RunSteps(const std::function<int()>& screen, const std::vector<Step>& steps) {
  int result = -1000;
  ScreenThread t([&] { result = screen(); });
  t.WaitShown();
  for (const Step& s : steps) {
    EXPECT_TRUE(WaitFrameText(Drawn(s.shows))) << s.shows << "\n" << FrameJson();
    if (!s.keys.empty() && s.keys[0] == '=') {
      TypeKeys(s.keys.substr(1));
      PressKey("enter");
      continue;
    }
    std::istringstream keys(s.keys);
    for (std::string k; keys >> k;) PressKey(k);
  }
  t.Join();
  return result;
}

// Keys choosing line k of a list that opens at line 1.
std::string Line(int k) {
  std::string keys;
  for (int i = 1; i < k; i++) keys += "down ";
  return keys + "enter";
}

void PresetRecord() {
  ClearTranObjects();
  strcpy(g_TranObj.IsoFields.szAmount, "000000000777");
}

const char* const kShrine = "آستان قدس رضوی";
const char* const kAmountLine = "مبلغ به ریال";

TEST(OrgSaleShrineClub, shrine_areas_take_their_fixed_prices) {
  ScreenHome screen;
  struct Case {
    int service;  // 1 purchase, 2 pre-purchase
    int line;
    const char* amount;
  } cases[] = {
      {1, 1, "001500000000"}, {1, 2, "001500000000"}, {1, 3, "000220000000"}, {1, 4, "000150000000"},
      {1, 5, "000200000000"}, {1, 6, "000220000000"}, {2, 1, "001500000000"}, {2, 2, "001500000000"},
      {2, 3, "000264000000"}, {2, 4, "000240000000"}, {2, 5, "000264000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.service) + "/" + std::to_string(c.line));
    PresetRecord();
    g_TranObj.bShrinePrePurchase = c.service == 1;  // the choice sets it either way
    EXPECT_EQ(RunSteps(SelectShrinePlot, {{"پیش خرید قبر جا", std::to_string(c.service)}, {"صحن قدس", Line(c.line)}}),
              1);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount);
    EXPECT_EQ(g_TranObj.bShrinePrePurchase, c.service == 2);
  }
}

TEST(OrgSaleShrineClub, shrine_replacement_other_amounts_and_left_lists) {
  ScreenHome screen;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int result;
    const char* amount;
  } cases[] = {
      {"gravestone replacement", {{"تعویض سنگ قبر", "3"}}, 1, "000003100000"},
      {"purchase, any amount", {{kShrine, "1"}, {"صحن قدس", Line(7)}, {kAmountLine, "=5000"}}, 1, "000000005000"},
      {"pre-purchase, any amount", {{kShrine, "2"}, {"صحن قدس", Line(6)}, {kAmountLine, "=75"}}, 1, "000000000075"},
      {"amount cancelled", {{kShrine, "1"}, {"صحن قدس", Line(7)}, {kAmountLine, "esc"}}, 0, "000000000777"},
      {"first list left", {{kShrine, "esc"}}, 0, "000000000777"},
      {"area list left", {{kShrine, "2"}, {"صحن قدس", "esc"}}, 0, "000000000777"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresetRecord();
    EXPECT_EQ(RunSteps(SelectShrinePlot, c.steps), c.result);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount);
  }
}

TEST(OrgSaleShrineClub, shrine_area_names_follow_the_purchase_kind) {
  ClearTranObjects();
  EXPECT_STREQ(GetShrineAreaName(1), "صحن جمهوری اسلامی");
  EXPECT_STREQ(GetShrineAreaName(4), "محوطه باغ دوم خواجه ربیع");
  EXPECT_STREQ(GetShrineAreaName(7), "سایر مبالغ");
  EXPECT_STREQ(GetShrineAreaName(8), "");
  EXPECT_STREQ(GetShrineAreaName(0), "");
  g_TranObj.bShrinePrePurchase = 1;
  EXPECT_STREQ(GetShrineAreaName(4), "غرفات باغ دوم خواجه ربیع");
  EXPECT_STREQ(GetShrineAreaName(6), "سایر مبالغ");
  EXPECT_STREQ(GetShrineAreaName(7), "");
  EXPECT_STREQ(GetShrineAreaName(-1), "");
}

TEST(OrgSaleShrineClub, club_registration_charges_the_fee_with_the_clubs_block) {
  ScreenHome screen;
  PresetRecord();
  EXPECT_EQ(RunSteps(ClubRegistration, {{"ثبت نام", "1"}, {"کد ملی", "=0010350829"}, {"شماره موبایل", "=09123456789"}}),
            1);
  EXPECT_STREQ(g_TranObj.szClubMember, "0010350829|09123456789");
  EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000010000");
  EXPECT_EQ(g_TranObj.nClubOp, 1);
  EXPECT_EQ(g_TranObj.bClubSale, 1);
  // Its PIN step asks nothing and puts the provisioned block.
  unsigned long seq = FrameSeq();
  EXPECT_EQ(EnterPIN(), PIN_OK);
  EXPECT_EQ(FrameSeq(), seq);
  const uint8_t block[8] = {0x5A, 0x1C, 0x93, 0xE0, 0x7B, 0x4D, 0x2F, 0x68};
  EXPECT_EQ(memcmp(g_TranObj.IsoFields.ucPinBlock, block, 8), 0);
}

TEST(OrgSaleShrineClub, club_balance_purchase_and_refused_entries) {
  ScreenHome screen;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int result;
    int clubSale, clubOp;
    const char* amount;
  } cases[] = {
      {"balance", {{"موجودی", "2"}, {kAmountLine, "=12000"}}, 1, 1, 2, "000000012000"},
      {"balance without an amount", {{"موجودی", "2"}, {kAmountLine, "esc"}}, 0, 1, 2, "000000000777"},
      {"purchase", {{"خرید", "3"}}, 0, 0, 0, "000000000777"},
      {"list left", {{"باشگاه سپیدرود", "esc"}}, 0, 0, 0, "000000000777"},
      // A refused entry hands back its own result and registers nothing.
      {"national code cancelled", {{"ثبت نام", "1"}, {"کد ملی", "esc"}}, ENTRY_CANCEL, 1, 0, "000000000777"},
      {"mobile number cancelled",
       {{"ثبت نام", "1"}, {"کد ملی", "=0010350829"}, {"شماره موبایل", "esc"}},
       ENTRY_CANCEL,
       1,
       0,
       "000000000777"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresetRecord();
    g_TranObj.bClubSale = 1;  // what a purchase or a left list clears
    EXPECT_EQ(RunSteps(ClubRegistration, c.steps), c.result);
    EXPECT_EQ(g_TranObj.bClubSale, c.clubSale);
    EXPECT_EQ(g_TranObj.nClubOp, c.clubOp);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount);
    EXPECT_STREQ(g_TranObj.szClubMember, "");
  }
  // The club's menu alone: shown, the choice ignored.
  for (const char* key : {"2", "esc"}) {
    PresetRecord();
    EXPECT_EQ(RunSteps(SelectClubService, {{"ثبت نام", key}}), 1) << key;
    EXPECT_EQ(g_TranObj.bClubSale, 0) << key;
    EXPECT_EQ(g_TranObj.nClubOp, 0) << key;
  }
}

}  // namespace
