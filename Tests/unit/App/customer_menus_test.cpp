// The customer's transaction menu and the dispatcher in process: real taps
// through tslib and real keys choose the type; the checks of the dispatcher
// run against the real store and a real (sparse) journal file, and what they
// show is read from the published frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "CustomerMenus.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace {

const char kNear[] = "به سقف تراکنش نزدیک میشوید";
const char kFull[] = "سقف تراکنش ها پر شده است";
const char kDeleteAll[] = "تمامی تراکنش ها پاک شود";

void SetNeedTms(const char* value) { PutCfgData("TERMINAL.NEEDTMS", value, 1); }

// What a screen run on its own thread showed: every frame published meanwhile.
struct Seen {
  int result = 1000;
  std::vector<Frame> frames;
  bool HasText(const std::string& logical) const {
    for (const Frame& f : frames)
      if (f.find_text(ToVisualText(logical.c_str()))) return true;
    return false;
  }
  bool HasPicture(const std::string& file) const {
    for (const Frame& f : frames)
      for (const FrameItem& p : f.pictures())
        if (p.file.find(file) != std::string::npos) return true;
    return false;
  }
};

// Runs fn on its own thread and performs the control commands in turn, the
// first once the screen is up, "frame" waiting for the next frame; keeps every
// frame published meanwhile.
Seen RunShowing(const std::function<int()>& fn, const std::vector<std::string>& actions = {}) {
  Seen seen;
  std::atomic<bool> done{false};
  unsigned long last = FrameSeq();
  std::thread t([&] {
    seen.result = fn();
    done = true;
  });
  auto keep = [&] {
    unsigned long seq = FrameSeq();
    if (seq != last) {
      last = seq;
      seen.frames.push_back(ParseFrame(FrameJson()));
    }
  };
  auto awaitFrame = [&] {
    while (FrameSeq() == last && !done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    keep();
  };
  if (!actions.empty()) awaitFrame();
  for (const std::string& a : actions) {
    if (a == "frame") {
      awaitFrame();
      continue;
    }
    EXPECT_EQ(pc::control_dispatch(a), "OK") << a;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  while (!done) {
    keep();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  t.join();
  keep();
  return seen;
}

TEST(CustomerMenus, keys_and_touches_inside_an_area_choose_its_type) {
  ScreenHome home;
  SetNeedTms("1");
  struct Case {
    std::vector<std::string> actions;
    int result;
    int type;
  } cases[] = {
      {{"key enter"}, 13, TRANS_PURCHASE},
      {{"key 1"}, 49, TRANS_PURCHASE},
      {{"key 2"}, 50, TRANS_BALANCE},
      {{"key 3"}, 51, TRANS_BILL_CHOSEN},
      {{"key 4"}, 52, TRANS_VOUCHER},
      {{"key 7", "key 2"}, 50, TRANS_BALANCE},
      {{"touch 255 60"}, 0, TRANS_PURCHASE},
      {{"touch 85 60"}, 0, TRANS_BALANCE},
      {{"touch 85 175"}, 0, TRANS_VOUCHER},
      {{"touch 255 175"}, 0, TRANS_BILL_CHOSEN},
      {{"touch 171 1"}, 0, TRANS_PURCHASE},
      // On the line between the upper areas, between the rows: nothing.
      {{"touch 170 60", "touch 100 125", "key esc"}, 22, TRANS_NONE},
      {{"touch 100 120", "touch 300 130", "key esc"}, 22, TRANS_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions.front());
    ClearTranObjects();
    TransTypeMenu = 0;
    Seen seen = RunShowing(CustomerMenu5390, c.actions);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(g_TranObj.TransType, c.type);
    EXPECT_EQ(TransTypeMenu, c.type);
    EXPECT_TRUE(seen.HasPicture("mnu_Customer.png"));
  }
}

TEST(CustomerMenus, no_terminal_management_or_no_card_refuses_and_ten_idle_seconds_time_out) {
  ScreenHome home(50);
  SetNeedTms("0");
  unsigned long before = FrameSeq();
  EXPECT_EQ(CustomerMenu5390(), 22);
  EXPECT_EQ(FrameSeq(), before) << "nothing drawn";

  SetNeedTms("1");
  ClearTranObjects();
  Seen noCard = RunShowing(CustomerMenu, {"key esc"});
  EXPECT_EQ(noCard.result, 22);
  EXPECT_FALSE(noCard.HasPicture("mnu_Customer.png"));

  ClearTranObjects();
  g_TranObj.nCardRead = 1;
  uint32_t start = sysGetTimerCount();
  Seen idle = RunShowing(CustomerMenu);
  EXPECT_EQ(idle.result, 254);
  EXPECT_GE(sysGetTimerCount() - start, 10000u);
  EXPECT_EQ(g_TranObj.TransType, TRANS_NONE);
  // The callers run the dispatcher after a time-out: no flow, 3.
  Journal_Init();
  EXPECT_EQ(DoTransaction(), 3);

  SetNeedTms("0");
  g_TranObj.TransType = TRANS_PURCHASE;
  Seen refused = RunShowing(DoTransaction);
  EXPECT_EQ(refused.result, 22);
  EXPECT_TRUE(refused.HasPicture(MsgPicture(MSG_ERROR_CONFIG))) << "the kind-22 message";
  EXPECT_FALSE(refused.HasPicture("GetAmount.png"));
}

TEST(CustomerMenus, journal_ceiling_warns_every_twentieth_record_near_it_and_refuses_at_it) {
  ScreenHome home(20);
  SetNeedTms("1");
  struct Case {
    int records;
    bool warns;
    bool full;
  } cases[] = {
      {29800, false, false}, {29819, false, false}, {29820, true, false},
      {29990, false, false}, {29999, false, false}, {30000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    std::ofstream("TRANSACTION.DB", std::ios::app).close();
    ASSERT_EQ(truncate("TRANSACTION.DB", off_t(c.records) * TRANOBJ_SIZE), 0);
    Journal_Init();
    ASSERT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), c.records);
    Seen ceiling = RunShowing(CheckJournalCeiling);
    EXPECT_EQ(ceiling.result, c.full ? 1 : 0);
    EXPECT_EQ(ceiling.HasText(kNear), c.warns);

    // The dispatcher with a purchase chosen: the flow starts (its amount entry,
    // left with Esc) unless the journal is full.
    ClearTranObjects();
    g_TranObj.TransType = TRANS_PURCHASE;
    g_TranObj.nCardRead = 1;
    std::vector<std::string> esc;
    if (!c.full) esc.push_back("key esc");
    Seen run = RunShowing(DoTransaction, c.warns ? std::vector<std::string>{"key 5", "frame", "key esc"} : esc);
    EXPECT_EQ(run.HasPicture("GetAmount.png"), !c.full);
    EXPECT_EQ(run.HasText(kFull), c.full);
    EXPECT_EQ(run.HasText(kDeleteAll), c.full);
    if (c.full) {
      EXPECT_EQ(run.result, 22);
      EXPECT_EQ(g_TranObj.TransType, TRANS_PURCHASE) << "the record is kept";
    } else {
      EXPECT_EQ(run.result, 25) << "amount entry left";
      EXPECT_EQ(g_TranObj.TransType, TRANS_NONE) << "the record is reset";
    }
  }
}

}  // namespace
