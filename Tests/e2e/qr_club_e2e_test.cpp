// The QR and club screens through the kit driver in a fresh home, driven over
// the control channel: the QR kind chooser shown (saved as a screenshot) and
// answered by a key and by touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_image.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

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

}  // namespace
