// The QR and club screens through the kit driver in a fresh home, driven over
// the control channel: the QR kind chooser shown (saved as a screenshot) and
// answered by a key and by touches; the club flow with a card read, against the
// host simulator, up to its campaign request (which has no message of its own:
// nothing reaches the host) with the kept card wiped and never written out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VisualText.h"
#include "hostsim_process.h"
#include "png_image.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2Tail[] = "=2712101";

std::string ResultLine(const std::string& output) {
  size_t at = output.rfind("RESULT ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

TEST(QrClubScreens, the_qr_chooser_shows_its_picture_and_answers_keys_and_touches) {
  struct Case {
    const char* action;
    const char* result;
    bool screenshot;
  } cases[] = {
      {"key 2", "RESULT 2 ", true},
      // Where the upper area and the lower left one meet, the upper one chooses.
      {"touch 100 110", "RESULT 1 ", false},
      {"touch 75 180", "RESULT 3 ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    TerminalProcess term;
    term.SetExecutable("Tests/driver/kit_driver", {"QrMenu"});
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    ASSERT_TRUE(WaitFrameTextOn(term, "qrmenu.png")) << term.Command("frame");
    if (c.screenshot) {
      EXPECT_EQ(term.Command("screenshot qr_menu.png").rfind("OK", 0), 0u);
      PngImage shot = ReadPng(term.path("screens/qr_menu.png"));
      EXPECT_EQ(shot.width, 320);
    }
    EXPECT_EQ(term.Command(c.action), "OK");
    EXPECT_EQ(term.WaitExit(20000), 0) << term.Output();
    EXPECT_EQ(ResultLine(term.Output()), c.result) << term.Output();
  }
}

TEST(QrClubScreens, the_club_flow_goes_up_to_its_campaign_request_and_sends_nothing) {
  TerminalProcess term;
  HostSim host(term.home());
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
  std::ofstream(term.path("appcfg/QELPOS.txt"), std::ios::app) << "TERMINAL.NEEDTMS=1\n";
  term.SetExecutable("Tests/driver/kit_driver", {"KuzmirFlow", "card"});
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();

  ASSERT_TRUE(WaitFrameTextOn(term, ToVisualText("کوزمیر"))) << term.Command("frame");
  std::string list = term.Command("frame");
  EXPECT_NE(list.find(ToVisualText("خرید")), std::string::npos);
  EXPECT_NE(list.find(ToVisualText("موجودی")), std::string::npos);
  EXPECT_EQ(term.Command("screenshot club_list.png").rfind("OK", 0), 0u);
  PressKeyOn(term, "1");
  ASSERT_TRUE(term.WaitOutput("camp is NOT ok", 30000)) << term.Output();
  EXPECT_EQ(term.WaitExit(30000), 0) << term.Output();
  EXPECT_EQ(ResultLine(term.Output()), "RESULT 22 kept=0") << term.Output();
  std::vector<std::string> requests = host.Requests();
  EXPECT_TRUE(requests.empty()) << requests.front();

  // The card never left the record in the clear.
  std::vector<std::string> texts = {term.Output(), ReadFileBytes(term.path("hostsim.log.jsonl")),
                                    ReadFileBytes(term.path("hostsim.out"))};
  for (const auto& e : std::filesystem::directory_iterator(term.path("serial")))
    texts.push_back(ReadFileBytes(e.path()));
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find(kPan), std::string::npos);
    EXPECT_EQ(text.find(kTrack2Tail), std::string::npos);
  }
}

}  // namespace
