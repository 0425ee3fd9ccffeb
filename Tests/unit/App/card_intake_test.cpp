// Card intake on the in-process platform with a real configuration store: the
// digit comparison and the BIN ranges (bounds act as prefixes, first hit wins),
// the issuer found for the provisioned test cards, refusals and their counter,
// the card check (a refused or unread card never stays read), the background
// connection, the idle wait and the wait for a card, and the response screen.
// The choice lists are driven through the real program in card_intake_e2e_test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CardIntake.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "RespText.h"
#include "ResponseScreen.h"
#include "Touch.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "loopback.h"
#include "mag.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const char kMelli[] = "6037991234567890";
const char kMelliTrack[] = "6037991234567890=29121010000000000";
const char kRefahTrack[] = "5894631234567890=2512101000";

void Put(const std::string& key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key.c_str(), value.data(), static_cast<int>(value.size())), 0) << key;
}

// Ranges n = 1.. as "LOW-HIGH" texts.
void SetRanges(const std::vector<std::pair<std::string, std::string>>& ranges) {
  Put("CARDBINS.COUNT", std::to_string(ranges.size()));
  for (size_t i = 0; i < ranges.size(); ++i) {
    std::string n = "CARDBINS.RANGE_" + std::to_string(i + 1);
    Put(n + ".LOW", ranges[i].first);
    Put(n + ".HIGH", ranges[i].second);
  }
}

// Acquirer a's issuers, each an ID and the range names it lists.
struct Issuer {
  std::string id;
  std::vector<std::string> ranges;
};
void SetAcquirer(int a, const std::vector<Issuer>& issuers) {
  std::string acq = "ACQS._" + std::to_string(a);
  Put(acq + ".ISSUERS.COUNT", std::to_string(issuers.size()));
  for (size_t m = 0; m < issuers.size(); ++m) {
    std::string is = acq + ".ISSUERS._" + std::to_string(m + 1);
    Put(is + ".ID", issuers[m].id);
    Put(is + ".BINRANGES.COUNT", std::to_string(issuers[m].ranges.size()));
    for (size_t k = 0; k < issuers[m].ranges.size(); ++k)
      Put(is + ".BINRANGES._" + std::to_string(k + 1), issuers[m].ranges[k]);
  }
}

bool FrameShows(const std::string& picture, const char* text = nullptr) {
  std::string frame = FrameJson();
  std::vector<std::string> pictures = FramePictures(frame);
  bool shown = false;
  for (const std::string& p : pictures)
    if (p == picture) shown = true;
  if (text != nullptr && TextsNamed(frame, ToVisualText(text)).empty()) return false;
  return shown;
}

class CardIntake : public testing::Test {
 protected:
  // Message waits at 20 times the speed.
  CardIntake() : screen_(20) {}
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    magOpen();
    magReset();
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.AcqNo = 1;
    m_CounterOfResetMagnet = 0;
    Put("TERMINAL.NEEDTMS", "1");
  }
  void TearDown() override {
    WaitPredialThread();
    Comms_Disconnect();
    magClose();
    for (int n = 0; n < JOURNAL_FILE_COUNT; n++) Journal_Clear(n);
    std::string out = testing::internal::GetCapturedStdout();
    if (HasFailure()) fputs(out.c_str(), stderr);  // the failures' own messages are in it
    EXPECT_EQ(out.find("1234567890"), std::string::npos) << "card data in the output";
  }
  static void Swipe(const std::string& track2) { ASSERT_EQ(pc::control_dispatch("swipe " + track2), "OK"); }
  static bool CardForgotten() {
    const IsoFieldBuffers& f = g_TranObj.IsoFields;
    return g_TranObj.nCardRead == 0 && f.szPan[0] == '\0' && f.szTrack2[0] == '\0';
  }
  ScreenHome screen_;
};

TEST(CardIntakeCompare, digits_compare_up_to_the_first_non_digit_of_either) {
  const struct {
    const char *a, *b;
    int expected;
  } cases[] = {
      {"603799", "6037991234567890", 0},  // a bound shorter than the PAN is a prefix
      {"6037991234567890", "603799", 0},
      {"603798", "6037991234567890", -1},
      {"603800", "6037991234567890", 1},
      {"1234567890123456789", "1234567890123456789", 0},
      {"12345678901234567891", "12345678901234567892", 0},  // only 19 positions
      {"5", "4", 1},
      {"", "6037", 0},
      {"60a9", "6099", 0},
      {"6099", "60a9", 0},
      {"06", "60", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareDigitStrings(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(CardIntake, the_first_range_holding_the_pan_wins_and_bounds_act_as_prefixes) {
  SetRanges({{"589463", "589463"},
             {"603799", "603799"},                      // the BIN as both bounds
             {"6037990000000000", "6037999999999999"},  // also holds the card: later, so not chosen
             {"6219860000000000", "6219861999999999"}});
  const struct {
    const char* pan;
    int range;
  } cases[] = {
      {kMelli, 2},  {"5894631234567890", 1}, {"6219861234567890", 4}, {"6219862000000000", 0}, {"6037981234567890", 0},
      {"603799", 2}};
  for (const auto& c : cases) EXPECT_EQ(FindCardBinRange(c.pan), c.range) << c.pan;
  Put("CARDBINS.COUNT", "0");
  EXPECT_EQ(FindCardBinRange(kMelli), 0);
}

TEST_F(CardIntake, the_provisioned_test_cards_resolve_to_their_issuers_and_renew_the_backup) {
  const struct {
    const char* pan;
    const char* issuer;
  } cards[] = {{kMelli, "بانک ملی"}, {"5894631234567890", "بانک رفاه"}};
  for (const auto& c : cards) {
    unlink("INTERNALCFG_B.XML");
    memset(g_TranObj.szIssuerName, 'x', sizeof g_TranObj.szIssuerName);
    g_TranObj.AcqNo = 0;
    EXPECT_EQ(ResolveCardIssuer(c.pan), 0) << c.pan;
    EXPECT_EQ(g_TranObj.AcqNo, 1);
    EXPECT_STREQ(g_TranObj.szIssuerName, c.issuer);
    EXPECT_STREQ(g_TranObj.szIssuerType, "DEBIT");
    const std::string store = ReadFileBytes("INTERNALCFG.XML");
    EXPECT_EQ(ReadFileBytes("INTERNALCFG_B.XML").substr(0, store.size()), store) << "backup renewed";
  }
}

TEST_F(CardIntake, unlisted_ranges_count_up_and_a_known_card_resets_the_counter) {
  // Range 3 exists, but no acquirer lists it.
  SetRanges({{"603799", "603799"}, {"589463", "589463"}, {"621986", "621986"}});
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(ResolveCardIssuer("6219861234567890"), 12);
    EXPECT_EQ(m_CounterOfResetMagnet, i);
    EXPECT_TRUE(FrameShows(MsgPicture(MSG_ERROR_CARD)));
  }
  EXPECT_EQ(ResolveCardIssuer(kMelli), 0);
  EXPECT_EQ(m_CounterOfResetMagnet, 0);
}

TEST_F(CardIntake, a_pan_in_no_range_is_not_supported) {
  EXPECT_EQ(ResolveCardIssuer("5022291012345678"), 12);
  EXPECT_TRUE(FrameShows(MsgPicture(MSG_ERROR_GENERAL), "کارت پشتیبانی نمی شود"));
  EXPECT_EQ(m_CounterOfResetMagnet, 0) << "only unlisted ranges are counted";
}

TEST_F(CardIntake, an_issuer_id_is_a_key_argument_never_a_format) {
  SetRanges({{"603799", "603799"}});
  Put("ACQS.COUNT", "1");
  SetAcquirer(1, {{"A%n%s", {"RANGE_1"}}});
  Put("ISSUER.A%n%s.NAME", "صادرکننده آزمون");
  Put("ISSUER.A%n%s.TYPE", "T%s%n");
  EXPECT_EQ(ResolveCardIssuer(kMelli), 0);
  EXPECT_STREQ(g_TranObj.szIssuerName, "صادرکننده آزمون");
  EXPECT_STREQ(g_TranObj.szIssuerType, "T%s%n");
}

TEST_F(CardIntake, long_names_are_cut_to_their_fields) {
  SetRanges({{"603799", "603799"}});
  SetAcquirer(1, {{std::string(40, 'I'), {"RANGE_1"}}});
  // The ID is read as its first 31 bytes.
  Put("ISSUER." + std::string(31, 'I') + ".NAME", std::string(100, 'N'));
  Put("ISSUER." + std::string(31, 'I') + ".TYPE", std::string(30, 'T'));
  EXPECT_EQ(ResolveCardIssuer(kMelli), 0);
  EXPECT_EQ(std::string(g_TranObj.szIssuerName), std::string(64, 'N'));
  EXPECT_EQ(std::string(g_TranObj.szIssuerType), std::string(20, 'T'));
}

// Esc on a choice list gives 1 (the lists' texts are checked end to end).
int ResolveWithEsc(const char* pan) {
  int r = 99;
  ScreenThread run([&] { r = ResolveCardIssuer(pan); });
  run.WaitShown();
  pc::control_dispatch("key esc");
  run.Join();
  return r;
}

TEST_F(CardIntake, choice_lists_hold_at_most_64_entries_whatever_the_configuration_lists) {
  SetRanges({{"603799", "603799"}});
  // 70 acquirers list the range: the acquirer list is bounded.
  Put("ACQS.COUNT", "70");
  for (int a = 1; a <= 70; ++a) {
    SetAcquirer(a, {{"ID", {"RANGE_1"}}});
    Put("ACQS._" + std::to_string(a) + ".NAME", "پذیرنده " + std::to_string(a));
  }
  EXPECT_EQ(ResolveWithEsc(kMelli), 1);
  // One acquirer whose issuer lists the range 70 times: the issuer list is bounded.
  Put("ACQS.COUNT", "1");
  SetAcquirer(1, {{"ID", std::vector<std::string>(70, "RANGE_1")}});
  EXPECT_EQ(ResolveWithEsc(kMelli), 1);
}

TEST_F(CardIntake, a_refused_or_unread_card_is_never_left_read) {
  SetRanges({{"603799", "603799"}});
  Put("ACQS.COUNT", "1");
  SetAcquirer(1, {{"MELLI", {"RANGE_1"}}});
  const struct {
    const char* what;
    const char* swipe;  // nullptr: no card
    const char* needTms;
    int result;
    int picture;  // message kind shown, 0: none checked
  } cases[] = {
      {"no card", nullptr, "1", 22, 0},
      {"unreadable", "bad", "1", 12, MSG_ERROR_CARD},
      {"track too short", "6037991234567890=123456", "1", 12, MSG_ERROR_CARD},
      {"not supported", "5022291012345678=99120000", "1", 12, MSG_ERROR_GENERAL},
      {"terminal management never ran", kMelliTrack, "0", 22, MSG_ERROR_CONFIG},
  };
  for (const auto& c : cases) {
    // The record held a card before: a refusal must not leave it behind.
    strcpy(g_TranObj.IsoFields.szPan, kMelli);
    strcpy(g_TranObj.IsoFields.szTrack2, kMelliTrack);
    g_TranObj.nCardRead = c.swipe == nullptr ? 1 : 0;
    Put("TERMINAL.NEEDTMS", c.needTms);
    if (c.swipe != nullptr) Swipe(c.swipe);
    EXPECT_EQ(CheckCardSwipe(), c.result) << c.what;
    if (c.swipe == nullptr) {
      EXPECT_EQ(g_TranObj.nCardRead, 1) << "no swipe changes nothing";
      continue;
    }
    EXPECT_TRUE(CardForgotten()) << c.what;
    if (c.picture != 0) {
      EXPECT_TRUE(FrameShows(MsgPicture(c.picture))) << c.what;
    }
  }
  // A choice list left without a choice.
  Put("ACQS.COUNT", "2");
  SetAcquirer(2, {{"MELLI", {"RANGE_1"}}});
  Put("TERMINAL.NEEDTMS", "1");
  Swipe(kMelliTrack);
  int r = 99;
  {
    ScreenThread run([&] { r = CheckCardSwipe(); });
    run.WaitShown();
    pc::control_dispatch("key esc");
  }
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(CardForgotten());
  // Accepted: the card stays read.
  Put("ACQS.COUNT", "1");
  Swipe(kMelliTrack);
  EXPECT_EQ(CheckCardSwipe(), 0);
  EXPECT_EQ(g_TranObj.nCardRead, 1);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, kMelli);
}

TEST_F(CardIntake, an_accepted_card_connects_in_the_background_only_with_predial_y) {
  LoopbackListener host;
  Put("TRANSACTION.MEDIA", "IP");
  Put("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1");
  Put("TMS_ZORVA.HOST.TCP.PORT", std::to_string(host.port()));
  Put("ACQS._1.HOST.ETH._1.SSL", "N");
  Put("TRANSACTION.PREDIAL", "N");
  Swipe(kMelliTrack);
  EXPECT_EQ(CheckCardSwipe(), 0);
  EXPECT_LT(host.Accept(300), 0) << "no connection without PREDIAL Y";
  Put("TRANSACTION.PREDIAL", "Y");
  Swipe(kMelliTrack);
  EXPECT_EQ(CheckCardSwipe(), 0);
  int fd = host.Accept(5000);
  EXPECT_GE(fd, 0) << "the connection worker connects";
  WaitPredialThread();
  if (fd >= 0) close(fd);
  // A refused card does not connect.
  Put("TERMINAL.NEEDTMS", "0");
  Swipe(kMelliTrack);
  EXPECT_EQ(CheckCardSwipe(), 22);
  EXPECT_LT(host.Accept(300), 0);
}

// IdleWaitInput on its own thread; input goes in once the wait has begun.
int IdleWaitWith(const std::string& command) {
  int r = -99;
  std::thread run([&] { r = IdleWaitInput(); });
  usleep(100 * 1000);
  if (!command.empty()) {
    EXPECT_EQ(pc::control_dispatch(command), "OK") << command;
  }
  run.join();
  return r;
}

TEST_F(CardIntake, the_idle_wait_returns_a_touch_a_key_a_swipe_or_its_time_out) {
  TouchOpenScreen();
  EXPECT_EQ(IdleWaitWith("touch 160 120"), 61956);
  EXPECT_EQ(IdleWaitWith("key 5"), '5');
  EXPECT_EQ(IdleWaitWith("swipe " + std::string(kMelliTrack)), 0);
  EXPECT_EQ(g_TranObj.nCardRead, 1);
  memset(&g_TranObj, 0, sizeof g_TranObj);
  EXPECT_EQ(IdleWaitWith("swipe bad"), 12);
  EXPECT_EQ(g_TranObj.nCardRead, 0);
  // A card refused while terminal management never ran does not end the wait.
  Put("TERMINAL.NEEDTMS", "0");
  pc::set_time_scale(200);
  EXPECT_EQ(IdleWaitWith("swipe " + std::string(kMelliTrack)), 22);
  EXPECT_TRUE(CardForgotten());
}

// A queued purchase reversal whose approval is (or is not) in the journal.
TranObj QueuedPurchase(const char* trace) {
  TranObj t;
  memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  strcpy(t.IsoFields.szMsgCode, "0210");
  strcpy(t.IsoFields.szProcCode, "000000");
  strcpy(t.IsoFields.szAmount, "000000050000");
  strcpy(t.IsoFields.szTraceNo, trace);
  strcpy(t.IsoFields.szRespCode, "00");
  memcpy(t.szResultCode, "00", 2);
  return t;
}

TEST_F(CardIntake, the_idle_wait_shows_the_pending_icon_and_drops_a_reversal_already_journalled) {
  TranObj journalled = QueuedPurchase("000123");
  ASSERT_GT(Journal_Insert(JOURNAL_TRANSACTION, &journalled), 0);
  // A reversal of another purchase stays after a swipe.
  TranObj other = QueuedPurchase("000124");
  ASSERT_GT(Journal_Insert(JOURNAL_REVERSAL, &other), 0);
  EXPECT_EQ(IdleWaitWith("swipe " + std::string(kRefahTrack)), 0);
  EXPECT_TRUE(pc::control_dispatch("frame").find("\"icons\":[5]") != std::string::npos)
      << "icon 5 while a reversal is queued";
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  // The reversal of the journalled purchase goes at the next swipe.
  Journal_Clear(JOURNAL_REVERSAL);
  ASSERT_GT(Journal_Insert(JOURNAL_REVERSAL, &journalled), 0);
  memset(&g_TranObj, 0, sizeof g_TranObj);
  EXPECT_EQ(IdleWaitWith("swipe " + std::string(kRefahTrack)), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  // Nothing queued: the icon goes off while waiting.
  EXPECT_EQ(IdleWaitWith("key 1"), '1');
  EXPECT_EQ(pc::control_dispatch("frame").find("\"icons\":[5]"), std::string::npos);
}

TEST_F(CardIntake, the_wait_for_a_card_takes_a_card_read_before_or_a_swipe_and_gives_up_on_esc_or_time) {
  g_TranObj.nCardRead = 1;
  unsigned long seq = FrameSeq();
  EXPECT_EQ(WaitCardSwipeEx(1, 30), 0);
  EXPECT_EQ(FrameSeq(), seq) << "nothing asked";
  g_TranObj.nCardRead = 0;
  const struct {
    std::string input;
    int result;
  } cases[] = {{"swipe " + std::string(kMelliTrack), 0}, {"swipe bad", 12}, {"key esc", 22}, {"", 22}};
  for (const auto& c : cases) {
    int r = -99;
    {
      ScreenThread run([&] { r = WaitCardSwipeEx(1, 30); });
      run.WaitShown();
      EXPECT_TRUE(FrameShows(MsgPicture(MSG_SWIPE_CARD))) << c.input;
      if (c.input.empty())
        pc::set_time_scale(100);  // 30 s pass
      else
        pc::control_dispatch(c.input);
    }
    pc::set_time_scale(20);
    EXPECT_EQ(r, c.result) << c.input;
    g_TranObj.nCardRead = 0;
  }
}

TEST_F(CardIntake, the_uncalled_forms_skip_the_terminal_management_test_and_keep_their_screens) {
  Put("TERMINAL.NEEDTMS", "0");
  Swipe(kMelliTrack);
  EXPECT_EQ(CheckCardSwipeSimple(), 0) << "no terminal-management test";
  EXPECT_EQ(g_TranObj.nCardRead, 1);
  Swipe("bad");
  EXPECT_EQ(CheckCardSwipeSimple(), 12);
  EXPECT_TRUE(CardForgotten());
  EXPECT_EQ(CheckCardSwipeSimple(), 22) << "no card";
  EXPECT_EQ(SelectAcquirer(), 1) << "one acquirer: no list";
  // WaitCardSwipe asks again even for a card read before.
  g_TranObj.nCardRead = 1;
  g_TranObj.TransType = TRANS_BALANCE;
  int r = -99;
  {
    ScreenThread run([&] { r = WaitCardSwipe(30); });
    run.WaitShown();
    EXPECT_TRUE(FrameShows(MsgPicture(MSG_SWIPE_CARD)));
    Swipe(kRefahTrack);
  }
  EXPECT_EQ(r, 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "5894631234567890");
  memcpy(g_TranObj.szResultCode, "-1", 2);
  ShowTranResult();
  EXPECT_TRUE(FrameShows(MsgPicture(MSG_ERROR), "تراکنش انجام نشده است"));
  memcpy(g_TranObj.szResultCode, "00", 2);
  ShowTranResult();
  EXPECT_TRUE(FrameShows(MsgPicture(MSG_INFO)));
}

TEST_F(CardIntake, the_response_screen_shows_the_code_as_text) {
  char text48[RESP_TEXT_SIZE] = {0}, text51[RESP_TEXT_SIZE] = {0};
  RespCodeToText("48", text48);
  RespCodeToText("51", text51);
  const struct {
    const char* code;
    int type;
    int kind;
    std::string text;  // "" when no text is shown
  } cases[] = {
      {"00", TRANS_PURCHASE, MSG_TRANS_OK, ""},
      {"51", TRANS_PURCHASE, MSG_ERROR_RESP, text51},
      {"48", TRANS_BILL, MSG_WARNING, "قبض پرداخته شده است"},
      {"48", TRANS_BILL_CHOSEN, MSG_WARNING, "قبض پرداخته شده است"},
      {"48", TRANS_PURCHASE, MSG_ERROR_RESP, text48},
      {"-1", TRANS_PURCHASE, MSG_ERROR_GENERAL, ""},
  };
  for (const auto& c : cases) {
    memcpy(g_TranObj.szResultCode, c.code, 2);
    g_TranObj.TransType = c.type;
    DisplayResponse();
    EXPECT_TRUE(FrameShows(MsgPicture(c.kind), c.text.empty() ? nullptr : c.text.c_str())) << c.code;
    if (c.text.empty()) {
      for (const FrameText& t : FrameTexts(FrameJson())) EXPECT_EQ(t.text, "") << c.code;
    }
  }
}

}  // namespace
