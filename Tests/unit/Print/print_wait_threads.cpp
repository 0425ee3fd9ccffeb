// Opening the printer and waiting for paper, on the PC printer with the platform
// time sped up: the wait runs on a thread of its own while the test takes the
// paper out and puts it back and presses keys, as a user would. printer_open and
// printer_get_status are linked through wrappers that count the calls and can
// fail the open or report a fault the PC printer never has.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "ConfigAccess.h"
#include "MessageScreens.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "keypad.h"
#include "pc_internal.h"
#include "printer.h"
#include "printer_internal.h"
#include "sys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

static std::atomic<int> g_statusCalls{0};
static std::atomic<uint32_t> g_stuckStatus{0};  // not 0: reported in place of the printer's
static std::atomic<int> g_openCalls{0};
static std::atomic<bool> g_failOpen{false};
static std::string g_openDevice;
static int g_openMode = 0;

extern "C" int __real_printer_get_status(int handle, uint32_t* status);
extern "C" int __wrap_printer_get_status(int handle, uint32_t* status) {
  ++g_statusCalls;
  int result = __real_printer_get_status(handle, status);
  if (result == 0 && g_stuckStatus != 0) *status = g_stuckStatus;
  return result;
}
extern "C" int __real_printer_open(const char* device, int mode);
extern "C" int __wrap_printer_open(const char* device, int mode) {
  ++g_openCalls;
  g_openDevice = device != nullptr ? device : "";
  g_openMode = mode;
  return g_failOpen ? -1 : __real_printer_open(device, mode);
}

namespace {

constexpr uint32_t kErrorTone = 2700, kErrorMs = 600;

bool WaitUntil(const std::function<bool()>& condition, int real_ms = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(real_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class PrintWait : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
  void SetUp() override {
    home_.LinkFonts();
    fs::copy_file(BuildDir() + "/Tools/pictures/images/Error_Printer.png", home_.path("images/Error_Printer.png"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(OpenConfigStore(), 0);
    testing::internal::GetCapturedStdout();
    DispInit();
    pc::set_time_scale(20);
    pc::set_paper_out(false);
    g_stuckStatus = 0;
    g_failOpen = false;
    ifd = printer_open("/dev/printer0", 2049);
    ASSERT_GE(ifd, 0);
    kbFlush();
    pc::clear_tones();
    g_statusCalls = 0;
  }
  void TearDown() override {
    ClosePrinter();
    DispRelease();
    pc::set_paper_out(false);
    pc::set_time_scale(1);
    kbFlush();
  }

  // Runs WaitPrinterReady(mode) on a thread while driver runs on this one; the
  // platform milliseconds the wait took.
  static uint32_t Run(int mode, const std::function<void(const std::atomic<bool>& done)>& driver) {
    std::atomic<bool> done{false};
    std::atomic<uint32_t> elapsed{0};
    std::thread waiter([&] {
      uint32_t start = sysGetTimerCount();
      WaitPrinterReady(mode);
      elapsed = sysGetTimerCount() - start;
      done = true;
    });
    driver(done);
    if (!WaitUntil([&] { return done.load(); }, 60000)) {
      ADD_FAILURE() << "the wait did not end";
      // Ends it (ready printer, no fault) so the test can go on.
      pc::set_paper_out(false);
      g_stuckStatus = 0;
    }
    waiter.join();
    return elapsed;
  }
  static int ErrorTones() {
    int n = 0;
    for (const pc::Tone& t : pc::tones()) {
      EXPECT_EQ(t.frequency, kErrorTone);
      EXPECT_EQ(t.ms, kErrorMs);
      ++n;
    }
    return n;
  }
  static bool PrinterMessageShown() {
    for (const FrameItem& p : CurrentFrame().pictures())
      if (p.file == "../images/Error_Printer.png") return true;
    return false;
  }
  static bool Polls(int n) { return g_statusCalls >= n; }

  TempHome home_;
};

TEST_F(PrintWait, paper_out_beeps_three_times_then_waits_silently_for_paper_or_esc) {
  // Each poll shows the message for a second of key wait, so the poll count says
  // when something happens; the beeps come on polls 1 to 3 only.
  struct Case {
    const char* name;
    int at_poll;         // the action comes once this many polls were made
    const char* action;  // "esc", "paper in", or "enter" (then esc 3 polls later)
    int tones;
  } cases[] = {
      {"esc in the silence", 6, "esc", 3},
      {"esc long after", 20, "esc", 3},
      {"paper back during the beeps", 2, "paper in", 2},
      {"paper back in the silence", 8, "paper in", 3},
      {"another key checks again", 5, "enter", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::set_paper_out(true);
    pc::clear_tones();
    g_statusCalls = 0;
    bool ended_early = false;
    uint32_t elapsed = Run(0, [&](const std::atomic<bool>& done) {
      ASSERT_TRUE(WaitUntil([&] { return Polls(c.at_poll) && pc::tones().size() >= size_t(std::min(c.at_poll, 3)); }));
      if (std::string(c.action) == "paper in") {
        pc::set_paper_out(false);
      } else if (std::string(c.action) == "esc") {
        sysDelayMs(300);
        EXPECT_EQ(pc::control_dispatch("key esc"), "OK");
      } else {
        sysDelayMs(300);
        EXPECT_EQ(pc::control_dispatch("key enter"), "OK");
        int at = g_statusCalls;
        ASSERT_TRUE(WaitUntil([&] { return Polls(at + 3) || done; }));
        ended_early = done;
        EXPECT_EQ(pc::control_dispatch("key esc"), "OK");
      }
    });
    EXPECT_FALSE(ended_early) << "a key other than Esc does not end the wait";
    EXPECT_EQ(ErrorTones(), c.tones);
    EXPECT_LT(elapsed, uint32_t(PRINTER_WAIT_MAX_MS));
    EXPECT_TRUE(PrinterMessageShown());
    EXPECT_EQ(pc::paper_out(), std::string(c.action) != "paper in");
  }
}

TEST_F(PrintWait, paper_that_never_comes_ends_the_wait_after_two_minutes) {
  pc::set_time_scale(100);
  pc::set_paper_out(true);
  uint32_t elapsed = Run(0, [](const std::atomic<bool>&) {});
  EXPECT_GE(elapsed, uint32_t(PRINTER_WAIT_MAX_MS));
  EXPECT_LT(elapsed, uint32_t(PRINTER_WAIT_MAX_MS + 2500));
  EXPECT_EQ(ErrorTones(), 3);
}

TEST_F(PrintWait, another_fault_shows_the_message_silently_for_ten_seconds_or_until_esc) {
  g_stuckStatus = 0x1;
  uint32_t elapsed = Run(0, [](const std::atomic<bool>&) {});
  EXPECT_GE(elapsed, uint32_t(PRINTER_FAULT_WAIT_MS));
  EXPECT_LT(elapsed, uint32_t(PRINTER_FAULT_WAIT_MS + 2500));
  EXPECT_EQ(ErrorTones(), 0);
  EXPECT_TRUE(PrinterMessageShown());

  g_statusCalls = 0;
  elapsed = Run(0, [](const std::atomic<bool>&) {
    ASSERT_TRUE(WaitUntil([] { return Polls(3); }));
    EXPECT_EQ(pc::control_dispatch("key esc"), "OK");
  });
  EXPECT_LT(elapsed, uint32_t(PRINTER_FAULT_WAIT_MS));

  // A fault that clears ends the wait as paper does.
  g_statusCalls = 0;
  elapsed = Run(0, [](const std::atomic<bool>&) {
    ASSERT_TRUE(WaitUntil([] { return Polls(2); }));
    g_stuckStatus = 0;
  });
  EXPECT_LT(elapsed, uint32_t(PRINTER_FAULT_WAIT_MS));
  EXPECT_EQ(ErrorTones(), 0);
}

TEST_F(PrintWait, a_ready_or_closed_printer_passes_at_the_first_poll) {
  EXPECT_LT(Run(0, [](const std::atomic<bool>&) {}), 1000u);
  EXPECT_EQ(g_statusCalls, 1);
  ClosePrinter();
  pc::set_paper_out(true);
  EXPECT_LT(Run(0, [](const std::atomic<bool>&) {}), 1000u) << "a closed printer reports nothing";
  EXPECT_EQ(ErrorTones(), 0);
}

TEST_F(PrintWait, the_single_check_reads_the_status_only_when_firstprint_is_0) {
  struct Case {
    const char* firstprint;  // nullptr: an empty value
    bool paper_out;
    int status_calls, tones;
  } cases[] = {
      {"1", true, 0, 0}, {"10", true, 0, 0}, {nullptr, true, 0, 0},
      {"0", true, 1, 1}, {"0", false, 1, 0}, {"01", true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.firstprint ? c.firstprint : "(empty)") << " paper out " << c.paper_out);
    if (c.firstprint != nullptr)
      ASSERT_EQ(PutCfgData("TERMINAL.FIRSTPRINT", c.firstprint, int(strlen(c.firstprint))), 0);
    else
      ASSERT_EQ(PutCfgData("TERMINAL.FIRSTPRINT", "", 0), 0);
    pc::set_paper_out(c.paper_out);
    pc::clear_tones();
    g_statusCalls = 0;
    uint32_t elapsed = Run(1, [](const std::atomic<bool>&) {});
    EXPECT_EQ(g_statusCalls, c.status_calls);
    EXPECT_EQ(ErrorTones(), c.tones);
    EXPECT_LT(elapsed, 2500u) << "no loop";
  }
}

TEST_F(PrintWait, open_printer_keeps_one_handle_and_shows_the_message_when_it_fails) {
  int old = ifd;
  g_openCalls = 0;
  EXPECT_GE(OpenPrinter(1), 0);
  EXPECT_EQ(g_openCalls, 1);
  EXPECT_EQ(g_openDevice, "/dev/printer0");
  EXPECT_EQ(g_openMode, 2049);
  EXPECT_NE(ifd, old);
  uint32_t status = 0;
  EXPECT_EQ(__real_printer_get_status(old, &status), -1) << "the handle left open was closed";
  EXPECT_EQ(__real_printer_get_status(ifd, &status), 0);
  EXPECT_EQ(ErrorTones(), 0);

  // It cannot be opened: the message with its beep, a negative handle, and the
  // waiting loop passes at once (the status is never read as paper out).
  int open = ifd;
  g_failOpen = true;
  pc::set_paper_out(true);
  uint32_t start = sysGetTimerCount();
  EXPECT_LT(OpenPrinter(0), 0);
  EXPECT_LT(sysGetTimerCount() - start, 2500u);
  EXPECT_LT(ifd, 0);
  EXPECT_EQ(__real_printer_get_status(open, &status), -1);
  EXPECT_EQ(ErrorTones(), 1);
  EXPECT_TRUE(PrinterMessageShown());
}

}  // namespace
