// A new terminal as a person meets it: QELPOS from the default provisioning and
// the host simulator on loopback, driven over the control channel the way the
// README's walk-through goes. First start shows the idle screen with today's
// Persian date and the shop; a card is refused until terminal management ran;
// key '2' with its access code runs the downloads; the documented card buys for
// 50,000 Rials with PIN 1234 and prints its copies; refused cards open nothing;
// keys '3' and '4' open the reports and the manager menu behind their codes; the
// exit menu ends the program with status 0 or restarts it with status 3.
// Screenshots of the screens a person sees are kept in <build>/Tests/e2e-screens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MessageScreens.h"
#include "VisualText.h"
#include "frame_items.h"
#include "hostsim_process.h"
#include "print_record.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char kAccessCode[] = "5913";      // TERMINAL.PASSWORDS.TMS of the default provisioning
const char kUserPassword[] = "0000";    // TERMINAL.PASSWORDS.USER
const char kSerial[] = "300000001234";  // identity.txt
const char kCardTrack[] = "6037991234567890=29121010000000000";
const char kPan[] = "6037991234567890";
const char kIdle[] = "../images/ads";

int Records(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

// The file of the frame's first picture ("" when it drew none).
std::string TopPicture(TerminalProcess& term) {
  Frame f = ParseFrame(term.Command("frame"));
  std::vector<FrameItem> pictures = f.pictures();
  return pictures.empty() ? "" : pictures.front().file;
}

// Waits until the first picture of the frame holds needle.
bool WaitTop(TerminalProcess& term, const std::string& needle, int timeoutMs = 15000) {
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    if (TopPicture(term).find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The pictures the screen showed on top, each once in the order they came, until
// one holds until (included) or timeoutMs passed.
std::vector<std::string> PicturesUntil(TerminalProcess& term, const std::string& until, int timeoutMs = 15000) {
  std::vector<std::string> seen;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    std::string top = TopPicture(term);
    if (!top.empty() && (seen.empty() || seen.back() != top)) seen.push_back(top);
    if (top.find(until) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return seen;
}

// Waits until the host logged n requests; its log then.
std::vector<std::string> WaitRequests(const HostSim& host, size_t n, int timeoutMs = 10000) {
  std::vector<std::string> r = host.Requests();
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end && r.size() < n;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    r = host.Requests();
  }
  return r;
}

// A screenshot, checked to be a PNG and kept for a person to look at.
void Shot(TerminalProcess& term, const std::string& name) {
  ASSERT_EQ(term.Command("screenshot " + name).rfind("OK", 0), 0u);
  std::string png = ReadFileBytes(term.path("screens/" + name));
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  std::string keep = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(keep);
  fs::copy_file(term.path("screens/" + name), keep + "/walkthrough_" + name, fs::copy_options::overwrite_existing);
}

// The daily service code as the support tool gives it.
std::string ServiceCode(const std::string& home, int day, int hour) {
  std::string cmd = BuildDir() + "/Tools/termctl/termctl --home '" + home + "' service-code " + kSerial + " " +
                    std::to_string(day) + " " + std::to_string(hour);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char line[32] = {0};
  std::string code = fgets(line, sizeof line, p) ? line : "";
  pclose(p);
  return code.substr(0, code.find_first_of("\r\n"));
}

std::vector<std::string> Kinds(const HostSim& host) {
  std::vector<std::string> kinds;
  for (const std::string& r : host.Requests()) kinds.push_back(JsonField(r, "mti") + "/" + JsonField(r, "req"));
  return kinds;
}

// Types a code on the password screen now shown, then Enter.
void TypeCode(TerminalProcess& term, const std::string& code) {
  TypeKeysOn(term, code);
  PressKeyOn(term, "enter");
}

TEST(TerminalWalkthrough, a_new_terminal_is_set_up_sells_with_the_documented_card_and_opens_its_menus) {
  InitTextMutex();
  TerminalProcess term;
  HostSim host(term.home());
  ASSERT_FALSE(host.port().empty());
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();

  // First start: the import file is used, the idle screen shows ads0 with
  // today's Persian date, the call centre and the shop's name.
  ASSERT_TRUE(WaitTop(term, kIdle, 20000)) << term.Output();
  Frame idle = ParseFrame(term.Command("frame"));
  EXPECT_EQ(idle.pictures().front().file, "../images/ads0.png");
  std::string today = PersianToday();  // yyyy/mm/dd
  std::vector<std::string> texts = idle.text_strings();
  ASSERT_GE(texts.size(), 6u) << term.Command("frame");
  EXPECT_EQ(texts[0], today.substr(8, 2));
  EXPECT_EQ(texts[1], today.substr(5, 2));
  EXPECT_EQ(texts[2], today.substr(0, 4));
  EXPECT_EQ(texts[5], ToVisualText("فروشگاه نمونه"));
  EXPECT_FALSE(fs::exists(term.path("appcfg/QELPOS.txt")));
  Shot(term, "idle_ads0.png");

  // Terminal management never ran: a known card gives the configuration error
  // and the idle wait goes on under it, no customer menu, nothing sent; a key
  // ends the wait and the idle screen comes back.
  ASSERT_EQ(term.Command(std::string("swipe ") + kCardTrack), "OK");
  ASSERT_TRUE(WaitTop(term, MsgPicture(MSG_ERROR_CONFIG))) << term.Command("frame");
  std::vector<std::string> seen = PicturesUntil(term, kIdle, 1500);
  EXPECT_EQ(seen, std::vector<std::string>{MsgPicture(MSG_ERROR_CONFIG)});
  EXPECT_TRUE(host.Requests().empty());
  PressKeyOn(term, "0");
  ASSERT_TRUE(WaitTop(term, kIdle)) << term.Command("frame");

  // Key '2': a wrong access code opens nothing; the right one and a yes run key
  // injection, parameter download (Enter prints the configuration slip) and the
  // Sheba list. Their result screens wait seconds: time runs ten times faster.
  PressKeyOn(term, "2");
  ASSERT_TRUE(WaitTop(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeCode(term, "1111");
  ASSERT_TRUE(WaitTop(term, MsgPicture(MSG_ERROR_PASSWORD))) << term.Command("frame");
  seen = PicturesUntil(term, kIdle);
  EXPECT_EQ(seen.size(), 2u) << testing::PrintToString(seen);
  PressKeyOn(term, "2");
  ASSERT_TRUE(WaitTop(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeCode(term, kAccessCode);
  ASSERT_TRUE(WaitTop(term, "Confirm_GetParam.png")) << term.Command("frame");
  ASSERT_EQ(term.Command("timescale 10"), "OK");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitTop(term, "Config_ok.png", 30000)) << term.Command("frame");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitTop(term, kIdle, 30000)) << term.Command("frame");
  ASSERT_EQ(term.Command("timescale 1"), "OK");
  EXPECT_EQ(Kinds(host), (std::vector<std::string>{"0800/996", "0800/995", "0800/972"})) << term.Output();
  std::vector<Printout> slips = ReadPrintouts(term.path("printer"));
  ASSERT_FALSE(slips.empty());
  EXPECT_TRUE(DrewFarsi(slips.front(), "*پیکربندی موفق*"));

  // The documented card: customer menu, Enter (purchase), amount, PIN, then the
  // customer copy at once and Enter on the question for the merchant copy.
  ASSERT_EQ(term.Command(std::string("swipe ") + kCardTrack), "OK");
  ASSERT_TRUE(WaitTop(term, "mnu_Customer.png")) << term.Command("frame");
  Shot(term, "customer_menu.png");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitTop(term, "GetAmount.png")) << term.Command("frame");
  TypeKeysOn(term, "50000");
  EXPECT_NE(ParseFrame(term.Command("frame")).find_text("50,000"), nullptr) << term.Command("frame");
  Shot(term, "amount.png");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitTop(term, "GetPin_")) << term.Command("frame");
  TypeKeysOn(term, "1234");
  Shot(term, "pin.png");
  for (const std::string& t : ParseFrame(term.Command("frame")).text_strings())
    EXPECT_EQ(t.find("1234"), std::string::npos) << "the PIN shows as stars";
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitTop(term, "yesnoreceipt.png", 30000)) << term.Command("frame") << term.Output();
  Shot(term, "approval.png");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitTop(term, kIdle, 30000)) << term.Command("frame");

  std::vector<std::string> requests = WaitRequests(host, 5);
  ASSERT_EQ(requests.size(), 5u) << testing::PrintToString(Kinds(host));
  EXPECT_EQ(JsonField(requests[3], "mti"), "0200");
  EXPECT_EQ(JsonField(requests[3], "amount"), "000000050000");
  EXPECT_NE(requests[3].find("\"pin_ok\":true"), std::string::npos) << requests[3];
  EXPECT_EQ(JsonField(requests[4], "mti"), "0220") << "the approval is confirmed";
  EXPECT_EQ(JsonField(requests[4], "stan"), JsonField(requests[3], "stan"));
  std::vector<Printout> printed = ReadPrintouts(term.path("printer"));
  std::vector<Printout> sale(printed.begin() + static_cast<long>(slips.size()), printed.end());
  bool customer = false, merchant = false, amount = false;
  for (const Printout& p : sale) {
    customer = customer || DrewFarsi(p, "خرید-رسید مشتری");
    merchant = merchant || DrewFarsi(p, "خرید-رسید پذیرنده");
    amount = amount || DrewFarsi(p, "50,000 ریال");
    EXPECT_EQ(ReadFileBytes(p.txt_path).find(kPan), std::string::npos) << p.txt_path;
  }
  EXPECT_TRUE(customer && merchant && amount) << sale.size() << " printouts";
  KeepPrintouts(term.path("printer"), "terminal_walkthrough");
  EXPECT_EQ(Records(term.path("app/TRANSACTION.DB")), 1);
  EXPECT_EQ(Records(term.path("app/REVERSAL.DB")), 0);
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && Records(term.path("app/CONF_ADVICE.DB")) != 0;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Records(term.path("app/CONF_ADVICE.DB")), 0) << "the advice left the queue once answered";

  // Refused cards open nothing: an unsupported card after Enter or after the
  // main menu's customer item, an unreadable swipe on the idle screen. The
  // refusal leads back to the idle screen, with no second wait for a card, no
  // customer menu and nothing sent.
  const std::string swipeCard = MsgPicture(MSG_SWIPE_CARD);
  struct Refusal {
    std::vector<std::pair<std::string, std::string>> before;  // commands, each with the picture it opens
    const char* swipe;
    int message;
    const char* text;  // shown under the message, or ""
  } refusals[] = {
      {{{"key enter", swipeCard}}, "5022291012345678=99121010000", MSG_ERROR_GENERAL, "کارت پشتیبانی نمی شود"},
      {{{"touch 160 120", "mainmenu.png"}, {"key 1", swipeCard}}, "bad", MSG_ERROR_CARD, ""},
      {{}, "bad", MSG_ERROR_CARD, ""},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.before.empty() ? "on the idle screen" : r.before.front().first);
    ASSERT_TRUE(WaitTop(term, kIdle));
    for (const auto& step : r.before) {
      ASSERT_EQ(term.Command(step.first), "OK");
      ASSERT_TRUE(WaitTop(term, step.second)) << term.Command("frame");
    }
    ASSERT_EQ(term.Command(std::string("swipe ") + r.swipe), "OK");
    ASSERT_TRUE(WaitTop(term, MsgPicture(r.message))) << term.Command("frame");
    if (*r.text) {
      EXPECT_NE(term.Command("frame").find(ToVisualText(r.text)), std::string::npos);
    }
    seen = PicturesUntil(term, kIdle);
    EXPECT_EQ(seen.size(), 2u) << testing::PrintToString(seen);
    EXPECT_NE(seen.back().find(kIdle), std::string::npos) << testing::PrintToString(seen);
    EXPECT_EQ(host.Requests().size(), 5u);
  }

  // Key '3': the user password opens the reports; 1 prints the last receipt again.
  PressKeyOn(term, "3");
  ASSERT_TRUE(WaitTop(term, "GetPass_Merchant.png")) << term.Command("frame");
  TypeCode(term, kUserPassword);
  ASSERT_TRUE(WaitTop(term, "ReportMenu.png")) << term.Command("frame");
  size_t before = ReadPrintouts(term.path("printer")).size();
  PressKeyOn(term, "1");
  ASSERT_TRUE(WaitTop(term, kIdle)) << term.Command("frame");
  printed = ReadPrintouts(term.path("printer"));
  ASSERT_GT(printed.size(), before);
  bool reprinted = false;
  for (size_t i = before; i < printed.size(); ++i) reprinted = reprinted || DrewFarsi(printed[i], "خرید-رسید مجدد");
  EXPECT_TRUE(reprinted);

  // Key '4': the daily service code of this terminal (serial, Persian day, hour
  // of the terminal's clock, set here to 09:00 of today) opens the manager menu.
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  char clock[64];
  std::snprintf(clock, sizeof clock, "clock set %02d%02d%02d090000", local.tm_year % 100, local.tm_mon + 1,
                local.tm_mday);
  ASSERT_EQ(term.Command(clock), "OK");
  std::string code = ServiceCode(term.home(), std::stoi(PersianToday().substr(8, 2)), 9);
  ASSERT_EQ(code.size(), 8u) << code;
  PressKeyOn(term, "4");
  ASSERT_TRUE(WaitTop(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeCode(term, code);
  ASSERT_TRUE(WaitTop(term, "ManagerMenu.png")) << term.Command("frame");
  PressKeyOn(term, "esc");
  ASSERT_TRUE(WaitTop(term, kIdle)) << term.Command("frame");

  // Exit: a touch opens the main menu, '4' the exit menu, '2' ends with status 0.
  ASSERT_EQ(term.Command("touch 160 120"), "OK");
  ASSERT_TRUE(WaitTop(term, "mainmenu.png")) << term.Command("frame");
  PressKeyOn(term, "4");
  ASSERT_TRUE(WaitTop(term, "Exit.png")) << term.Command("frame");
  Shot(term, "exit_menu.png");
  term.Command("key 2");
  EXPECT_EQ(term.WaitExit(), 0) << term.Output();

  // No card number, track 2 or code reached the console.
  std::string console = term.Output();
  for (const std::string& secret : {std::string(kPan), std::string("=2912101"), code})
    EXPECT_EQ(console.find(secret), std::string::npos) << secret;
}

// The exit menu's restart, reached from the idle screen of the real program: key
// '1' or a touch of its left button ends with status 3 (./run starts it again).
TEST(TerminalWalkthrough, the_exit_menu_restarts_by_key_1_or_by_its_left_button) {
  for (const char* choice : {"key 1", "touch 149 150"}) {
    SCOPED_TRACE(choice);
    TerminalProcess term;
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    ASSERT_TRUE(WaitTop(term, kIdle, 20000)) << term.Output();
    ASSERT_EQ(term.Command("touch 160 120"), "OK");
    ASSERT_TRUE(WaitTop(term, "mainmenu.png")) << term.Command("frame");
    PressKeyOn(term, "4");
    ASSERT_TRUE(WaitTop(term, "Exit.png")) << term.Command("frame");
    ASSERT_EQ(term.Command(choice), "OK");
    EXPECT_EQ(term.WaitExit(), 3) << term.Output();
  }
}

}  // namespace
