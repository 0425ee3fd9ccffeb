// The call-centre and card reader lines of every printout, both releases side by
// side: the kit driver of each release (kit_driver, kit_driver_legacy) prints a
// purchase against the host simulator (pre-printed header, customer body,
// merchant copy), its reprint, the summary report, the configuration printout
// and a purchase whose reply is lost (the refund notice), with
// TERMINAL.PRINTSERIAL on and off and RECEIPT.HEADER.CALLCENTER "021-99999999",
// RECEIPT.HEADER.CODECARDKHAN "1234" configured. The earlier release prints
// "000-00000000" on exactly the lines where QELPOS prints the configured number,
// and neither that number nor a card reader line anywhere. Then the earlier
// release's screens as a person sees them: the idle screen with the shop's name,
// the merchant and support screens (screenshots kept in <build>/Tests/e2e-screens);
// and the shop's name QELPOS downloaded (tag 50, Iran System bytes in the store)
// on the earlier release's idle screen and receipt header.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "frame_items.h"
#include "hostsim_process.h"
#include "print_record.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

const char* const kConfigured = "021-99999999";
const char* const kFixed = "000-00000000";

void AppendImport(TerminalProcess& term, const std::vector<std::string>& lines) {
  std::ofstream out(term.path("appcfg/QELPOS.txt"), std::ios::app);
  for (const std::string& line : lines) out << line << "\n";
}

// One printout: the values printed beside "مرکز تماس", in order, and whether it
// has a card reader line.
struct Lines {
  std::vector<std::string> callCentre;
  int cardReader = 0;
  std::string record;  // the text record
};

Lines LinesOf(const Printout& p) {
  Lines out;
  out.record = ReadFileBytes(p.txt_path);
  const std::string callCentre = Visual("مرکز تماس");
  const std::string cardReader = Visual("کد کارتخوان");
  for (const PrintItem& label : p.items) {
    if (label.kind != "text") continue;
    if (label.text == cardReader) ++out.cardReader;
    if (label.text != callCentre) continue;
    std::string value = "none";
    for (const PrintItem& item : p.items)
      if (item.kind == "text" && item.y == label.y && item.flags == 4) value = item.text;
    out.callCentre.push_back(value);
  }
  return out;
}

// Every printout of one release with PRINTSERIAL on or off, in order.
std::vector<Lines> RunAll(const std::string& driver, int printSerial) {
  const std::vector<std::string> settings = {
      "TERMINAL.PRINTSERIAL=" + std::to_string(printSerial), std::string("RECEIPT.HEADER.CALLCENTER=") + kConfigured,
      "RECEIPT.HEADER.CODECARDKHAN=1234", "TRANSACTION.TIMEOUT.RECEIVE.ETH=2", "TERMINAL.SECONDPRINT=1"};
  std::vector<Lines> all;
  // An approval and what follows it in the same home, then a lost reply in a
  // home of its own.
  struct Home {
    const char* rule;
    std::vector<std::vector<std::string>> runs;
  } homes[] = {
      {"# approve",
       {{"sale", "purchase"},
        {"reprint-last"},
        {"report-summary"},
        {"config-printout", "11111111", "000000000011111"}}},
      {"on mti=0200 noreply", {{"sale", "purchase"}}},
  };
  for (const Home& h : homes) {
    TerminalProcess term;
    std::string script = term.path("rules.txt");
    std::ofstream(script) << h.rule << "\n";
    HostSim host(term.home(), {"--script", script});
    EXPECT_FALSE(host.port().empty());
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
    AppendImport(term, settings);
    for (const std::vector<std::string>& args : h.runs) {
      SCOPED_TRACE(args[0]);
      size_t before = ReadPrintouts(term.path("printer")).size();
      term.SetExecutable(driver, args);
      term.Start();
      if (args[0] == "reprint-last") {
        EXPECT_TRUE(term.WaitReady()) << term.Output();
      }
      EXPECT_EQ(term.WaitExit(90000), 0) << term.Output();
      std::vector<Printout> made = ReadPrintouts(term.path("printer"));
      EXPECT_GT(made.size(), before) << args[0] << " printed nothing\n" << term.Output();
      for (size_t i = before; i < made.size(); ++i) all.push_back(LinesOf(made[i]));
    }
    KeepPrintouts(term.path("printer"), fs::path(driver).filename().string() + "_serial" + std::to_string(printSerial) +
                                            "_" + (h.runs.size() > 1 ? "approved" : "lost"));
  }
  return all;
}

TEST(LegacyPrintoutsE2e, fixed_call_centre_where_qelpos_prints_the_configured_one_and_no_card_reader_line) {
  for (int serial : {1, 0}) {
    SCOPED_TRACE(serial ? "PRINTSERIAL on" : "PRINTSERIAL off");
    std::vector<Lines> qelpos = RunAll("Tests/driver/kit_driver", serial);
    std::vector<Lines> legacy = RunAll("Tests/driver/kit_driver_legacy", serial);
    ASSERT_EQ(legacy.size(), qelpos.size()) << "the same printouts";
    int qelposCallCentres = 0, qelposCardReaders = 0;
    for (size_t i = 0; i < qelpos.size(); ++i) {
      SCOPED_TRACE("printout " + std::to_string(i + 1));
      std::vector<std::string> expected = qelpos[i].callCentre;
      for (std::string& v : expected) {
        EXPECT_EQ(v, kConfigured) << qelpos[i].record;
        v = kFixed;
      }
      EXPECT_EQ(legacy[i].callCentre, expected) << legacy[i].record;
      EXPECT_EQ(legacy[i].cardReader, 0) << legacy[i].record;
      EXPECT_EQ(legacy[i].record.find(kConfigured), std::string::npos) << legacy[i].record;
      EXPECT_EQ(legacy[i].record.find("کد کارتخوان"), std::string::npos);
      qelposCallCentres += (int)qelpos[i].callCentre.size();
      qelposCardReaders += qelpos[i].cardReader;
    }
    // Sale copies, lost-reply copies, reprint, summary and the configuration
    // footer end with the call centre when PRINTSERIAL is on.
    if (serial) {
      EXPECT_GE(qelposCallCentres, 7);
    } else {
      EXPECT_EQ(qelposCallCentres, 0);
    }
    EXPECT_GE(qelposCardReaders, 5) << "QELPOS still prints its card reader lines";
  }
}

using Clock = std::chrono::steady_clock;

// Waits until the frame shows picture; returns it.
Frame WaitPicture(TerminalProcess& t, const std::string& picture, int timeoutMs = 20000) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Frame f;
  while (Clock::now() < end) {
    f = ParseFrame(t.Command("frame"));
    for (const FrameItem& p : f.pictures())
      if (p.file == picture) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "picture " << picture << " not shown";
  return f;
}

void Screenshot(TerminalProcess& t, const std::string& name) {
  ASSERT_EQ(t.Command("screenshot " + name).substr(0, 2), "OK");
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  fs::copy_file(t.path("screens/" + name), dir + "/" + name, fs::copy_options::overwrite_existing);
}

TEST(LegacyPrintoutsE2e, earlier_release_idle_merchant_and_support_screens) {
  {
    TerminalProcess term("QELPOS-legacy");
    AppendImport(term, {std::string("RECEIPT.HEADER.CALLCENTER=") + kConfigured});
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    Frame idle = WaitPicture(term, "../images/ads0.png");
    const FrameItem* name = idle.find_text(Visual("فروشگاه نمونه"));
    ASSERT_NE(name, nullptr) << term.Command("frame");
    EXPECT_EQ(name->font.substr(name->font.rfind('/') + 1), "koodakbd.ttf");
    EXPECT_EQ(idle.find_text(kConfigured), nullptr) << "no call centre on the idle screen";
    Screenshot(term, "legacy_idle_ads0.png");
    term.Kill();
  }
  struct Case {
    const char* screen;
    const char* picture;
    std::vector<std::string> shown;
  } cases[] = {
      {"merchant-info", "../images/Info_2.png", {"12345678", "000000000012345", "TELMAR5390"}},
      {"support-info", "../images/Info.png", {kFixed, "1401/05/30-VEK1.1.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    TerminalProcess t;
    AppendImport(t, {std::string("RECEIPT.HEADER.CALLCENTER=") + kConfigured});
    t.SetExecutable("Tests/driver/kit_driver_legacy", {c.screen});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    Frame f = WaitPicture(t, c.picture);
    for (const std::string& s : c.shown) EXPECT_NE(f.find_text(s), nullptr) << s << "\n" << t.Command("frame");
    EXPECT_EQ(f.find_text(kConfigured), nullptr);
    Screenshot(t, std::string("legacy_") + c.screen + ".png");
    EXPECT_EQ(t.Command("key esc"), "OK");
    EXPECT_EQ(t.WaitExit(20000), 0) << t.Output();
  }
}

// The name "ﺑﻪ" as the host sends it (tag 50 "93F9"), downloaded by QELPOS
// (key '2', the access code, a yes; no to the printout): the earlier release, on
// the same home, draws the same letters on ads0 and prints them in its header.
TEST(LegacyPrintoutsE2e, a_name_qelpos_downloaded_shows_the_same_in_the_earlier_release) {
  TerminalProcess term;
  WriteFileBytes(term.path("hostsim.script"), "profile name به\n");
  HostSim host(term.home(), {"--script", term.path("hostsim.script")});
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(WaitFrameTextOn(term, "../images/ads", 20000)) << term.Output();
  term.Command("timescale 10");
  PressKeyOn(term, "2");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeKeysOn(term, "5913");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitFrameTextOn(term, "Confirm_GetParam.png")) << term.Command("frame");
  PressKeyOn(term, "enter");
  bool answered = false, idle = false;
  for (auto end = Clock::now() + std::chrono::seconds(60); !idle && Clock::now() < end;) {
    std::string frame = term.Command("frame");
    if (!answered && frame.find("Config_ok.png") != std::string::npos) {
      term.Command("touch 75 170");
      answered = true;
    }
    idle = answered && frame.find("../images/ads") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(idle) << term.Command("frame") << term.Output();
  const std::string name = Visual("\uFE91\uFEEA");
  Frame qelpos = WaitPicture(term, "../images/ads0.png");
  EXPECT_NE(qelpos.find_text(name), nullptr) << term.Command("frame");
  term.Kill();
  // As QELPOS stores tag 50: the Iran System bytes, zero-padded to 40.
  std::string cwd = fs::current_path().string();
  fs::current_path(term.path("app"));
  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  char stored[64] = {};
  EXPECT_EQ(GetCfgData("TERMINAL.NAME", stored, sizeof stored), 40);
  EXPECT_EQ(std::string(stored, 40), std::string("\x93\xF9", 2) + std::string(38, '\0'));
  fs::current_path(cwd);

  TerminalProcess legacy("QELPOS-legacy", term.home());
  legacy.Start();
  ASSERT_TRUE(legacy.WaitReady()) << legacy.Output();
  Frame shown = WaitPicture(legacy, "../images/ads0.png");
  EXPECT_NE(shown.find_text(name), nullptr) << legacy.Command("frame");
  Screenshot(legacy, "legacy_idle_downloaded_name.png");
  legacy.Kill();

  TerminalProcess printer("QELPOS-legacy", term.home());
  printer.SetExecutable("Tests/driver/kit_driver_legacy", {"config-printout", "11111111", "000000000011111"});
  printer.Start();
  EXPECT_EQ(printer.WaitExit(20000), 0) << printer.Output();
  std::vector<Printout> made = ReadPrintouts(term.path("printer"));
  ASSERT_FALSE(made.empty());
  // The header's one line holds the name beside the second header line.
  // The slip, then the footer printout.
  ASSERT_GE(made.size(), 2u);
  const Printout& slip = made[made.size() - 2];
  bool printed = false;
  for (const std::string& t : PrintedTexts(slip.items)) printed = printed || t.find(name) != std::string::npos;
  EXPECT_TRUE(printed) << ReadFileBytes(slip.txt_path);
  KeepPrintouts(term.path("printer"), "legacy_downloaded_name");
}

}  // namespace
