// The club registration's PIN step: no PIN is asked and no card checked; field
// 52 takes the club's block as provisioned (a secret of the store, sealed at
// rest, never printed). Without a well-formed block nothing is written, so
// nothing can be sent; any other sale keeps the PIN step it had.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PinBlock.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

// The test provisioning's block (Resources/provisioning/QELPOS.txt).
const char kBlockHex[] = "5A1C93E07B4D2F68";
const uint8_t kBlock[8] = {0x5A, 0x1C, 0x93, 0xE0, 0x7B, 0x4D, 0x2F, 0x68};

void ClubSale(int op) {
  ClearTranObjects();
  g_TranObj.bClubSale = 1;
  g_TranObj.nClubOp = op;
}

TEST(PinBlockClub, registration_sends_the_provisioned_block_without_asking) {
  ScreenHome screen;
  ClubSale(1);  // no card number: a registration checks none
  unsigned long seq = FrameSeq();
  testing::internal::CaptureStdout();
  int r = EnterPIN();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, PIN_OK);
  EXPECT_EQ(memcmp(g_TranObj.IsoFields.ucPinBlock, kBlock, 8), 0);
  EXPECT_EQ(memcmp(g_TranObj.ucPinBlockCopy, kBlock, 8), 0);
  EXPECT_EQ(FrameSeq(), seq) << "no PIN screen";
  EXPECT_FALSE(HoldsSecret(out, std::string(reinterpret_cast<const char*>(kBlock), 8))) << out;
  EXPECT_FALSE(HoldsSecret(out, kBlockHex)) << out;
  // Sealed in the store: neither the block nor its digits are in the file.
  std::string store = ReadFileBytes(screen.home().path("app/INTERNALCFG.XML"));
  ASSERT_FALSE(store.empty());
  EXPECT_EQ(store.find(kBlockHex), std::string::npos);
  EXPECT_FALSE(HoldsSecret(store, std::string(reinterpret_cast<const char*>(kBlock), 8)));
}

TEST(PinBlockClub, without_a_well_formed_block_nothing_is_written) {
  ScreenHome screen;
  const char* values[] = {"", "5A1C93E07B4D2F6", "5A1C93E07B4D2F6G", "5A1C93E07B4D2F6801"};
  for (const char* v : values) {
    PutCfgData("CLUB.REGISTRATION.BLOCK", v, static_cast<int>(strlen(v)));
    ClubSale(1);
    unsigned long seq = FrameSeq();
    EXPECT_EQ(EnterPIN(), PIN_BAD_CARD) << v;
    uint8_t zeros[10] = {0};
    EXPECT_EQ(memcmp(g_TranObj.IsoFields.ucPinBlock, zeros, sizeof zeros), 0) << v;
    EXPECT_EQ(memcmp(g_TranObj.ucPinBlockCopy, zeros, 8), 0) << v;
    EXPECT_EQ(FrameSeq(), seq) << v;
  }
}

TEST(PinBlockClub, other_club_operations_keep_the_card_checks) {
  ScreenHome screen;
  // The balance, and a registration flag without a club sale: the card number is
  // checked as for every PIN, so an empty one is refused and no block is put.
  const std::pair<int, int> cases[] = {{1, 2}, {0, 1}};
  for (auto [club, op] : cases) {
    ClearTranObjects();
    g_TranObj.bClubSale = static_cast<uint8_t>(club);
    g_TranObj.nClubOp = op;
    EXPECT_EQ(EnterPIN(), PIN_BAD_CARD) << club << "/" << op;
    uint8_t zeros[8] = {0};
    EXPECT_EQ(memcmp(g_TranObj.IsoFields.ucPinBlock, zeros, 8), 0) << club << "/" << op;
  }
}

}  // namespace
