// The configuration printout end to end: QELPOS and the host simulator on
// loopback. Key '2' runs terminal management; the parameter download brings a new
// terminal number and the host a new merchant number; Enter on its print question
// (Config_ok.png) prints the slip with the old and the new numbers, then the
// footer printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "VisualText.h"
#include "hostsim_process.h"
#include "print_record.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// One command to the simulator running for home.
std::string HostCommand(const std::string& home, const std::string& line) {
  std::string cmd = "'" + BuildDir() + "/Tools/hostsim/hostsim' --home '" + home + "' --command '" + line + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

std::string ToVisualLabel(const std::string& logical) { return ToVisualText(logical.c_str()); }

bool HasRequest(const HostSim& host, const std::string& req) {
  for (const std::string& r : host.Requests())
    if (JsonField(r, "req") == req) return true;
  return false;
}

TEST(ConfigPrintoutE2e, enter_on_the_print_question_prints_old_and_new_numbers_then_the_footer) {
  InitTextMutex();
  TerminalProcess term;
  HostSim host(term.home());
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
  // The parameter download's reply carries the new terminal number.
  ASSERT_NE(HostCommand(term.home(), "profile tid 87654321").find("ok"), std::string::npos);

  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(term.WaitOutput("DB size: 0 0 0 0 0\n")) << term.Output();
  // Key 2 of the idle screen, its access code (TERMINAL.PASSWORDS.TMS of the
  // default provisioning) and a yes on the confirmation.
  ASSERT_TRUE(WaitFrameTextOn(term, "../images/ads", 20000)) << term.Output();
  PressKeyOn(term, "2");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeKeysOn(term, "5913");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitFrameTextOn(term, "Confirm_GetParam.png")) << term.Command("frame");
  PressKeyOn(term, "enter");

  // Once the keys are injected (and the merchant number of their reply stored),
  // the host answers with a new merchant number.
  auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end && !HasRequest(host, "996")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(HasRequest(host, "996")) << term.Output();
  ASSERT_NE(HostCommand(term.home(), "profile mid 000000000054321").find("ok"), std::string::npos);
  ASSERT_FALSE(HasRequest(host, "995")) << "the merchant number changed before the download";

  ASSERT_TRUE(WaitFrameTextOn(term, "Config_ok.png", 30000)) << term.Output();
  term.Command("timescale 10");
  ASSERT_EQ(term.Command("key enter"), "OK");

  std::vector<Printout> printed;
  for (auto stop = Clock::now() + std::chrono::seconds(30); Clock::now() < stop && printed.size() < 2;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    printed = ReadPrintouts(term.path("printer"));
  }
  ASSERT_EQ(printed.size(), 2u) << term.Output();
  KeepPrintouts(term.path("printer"), "config_printout_e2e");

  // The slip, as value-and-label pairs: each value left (flag 4) with its label
  // right (flag 6) on the same row.
  std::vector<PrintItem> texts;
  for (const PrintItem& i : printed[0].items)
    if (i.kind == "text") texts.push_back(i);
  auto valueOf = [&](const std::string& label) -> std::string {
    std::string visual = ToVisualLabel(label);
    for (size_t i = 1; i < texts.size(); ++i)
      if (texts[i].text == visual && texts[i].flags == 6 && texts[i - 1].flags == 4 && texts[i - 1].y == texts[i].y)
        return texts[i - 1].text;
    return "<none>";
  };
  EXPECT_EQ(valueOf("پایانه قدیم"), "12345678");
  EXPECT_EQ(valueOf("پذیرنده قدیم"), "000000000012345");
  EXPECT_EQ(valueOf("پایانه جدید"), "87654321");
  EXPECT_EQ(valueOf("پذیرنده جدید"), "000000000054321");
  EXPECT_EQ(valueOf("کد کارتخوان"), "1");
  std::vector<std::string> strings = PrintedTexts(printed[0].items);
  EXPECT_NE(std::find(strings.begin(), strings.end(), ToVisualLabel("*پیکربندی موفق*")), strings.end());
  // No margin below the slip's last line; the footer printout follows.
  ASSERT_FALSE(texts.empty());
  EXPECT_LT(printed[0].items.back().h, texts.back().y + 60);
  std::vector<std::string> footer = PrintedTexts(printed[1].items);
  ASSERT_FALSE(footer.empty());
  EXPECT_EQ(footer[0], "------------------------------");

  // The Sheba list follows.
  ASSERT_TRUE(WaitFrameTextOn(term, "Msg_Trans_ok.png", 30000)) << term.Command("frame") << term.Output();
  term.Kill();
}

}  // namespace
