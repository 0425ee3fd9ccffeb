// The control channel drives a small program on the real platform: the program
// draws a screen, flips and waits for a key; the test reads the frame and a
// screenshot back through the channel's socket, sends keys and takes the paper
// out, and sees the program's next screen answer them.
//
// The program is this test binary started again with QEL_CHANNEL_DRAW_PROGRAM set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "control_client.h"
#include "keypad.h"
#include "lcd.h"
#include "png_image.h"
#include "printer.h"
#include "sys.h"
#include "temp_home.h"

namespace {

constexpr const char* kProgramVar = "QEL_CHANNEL_DRAW_PROGRAM";
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr int kKeyWaitMs = 30000;

// The program: a screen, a key, a screen naming the key and the paper state, Esc.
int DrawProgram(int argc, char** argv) {
  application_init(&argc, &argv);
  if (lcdSetFont("../fonts/koodakbd.ttf", "GBK", 0, 22, 0) != 0) return 10;
  lcdSetBgColor(kWhite);
  lcdSetFgColor(255);
  lcdCls();
  lcdDrawRect(20, 30, 60, 40, kRed, kRed);
  if (lcdDrawPicture(200, 100, 40, 20, "../images/logo.png") != 0) return 11;
  lcdDisplay(100, 40, 0, "Press Enter");
  lcdFlip();

  int key = kbGetKeyMs(kKeyWaitMs);
  uint32_t status = 0;
  int printer = printer_open("/dev/printer0", 2049);
  printer_get_status(printer, &status);
  printer_close(printer);
  lcdCls();
  lcdDisplay(10, 10, 0, "key %d paper %u", key, status);
  lcdFlip();
  return kbGetKeyMs(kKeyWaitMs) == KEY_ESC ? 0 : 12;
}

class ChannelDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", home_.path("fonts/koodakbd.ttf").c_str()), 0);
    ASSERT_TRUE(WritePng(home_.path("images/logo.png"), MakePng(40, 20, [](int, int) { return kBlue; })));
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setenv(kProgramVar, "1", 1);
      execl("/proc/self/exe", "channel_draw_test", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Exit status of the program, -1 when it did not end within a few seconds.
  int WaitExit() {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // The frame once it shows text (polled: the program draws on its own time).
  std::string WaitFrame(ControlClient& client, const std::string& text) {
    std::string frame;
    for (int i = 0; i < 500; ++i) {
      frame = client.command("frame");
      if (frame.find("\"text\":\"" + text + "\"") != std::string::npos) return frame;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no frame with " << text << ": " << frame;
    return frame;
  }

  TempHome home_{false};
  pid_t pid_ = -1;
};

TEST_F(ChannelDraw, frame_screenshot_and_keys_go_through_the_socket) {
  ControlClient client(home_.path("app/control.sock"), 20000);
  ASSERT_TRUE(client.connected());

  std::string frame = WaitFrame(client, "Press Enter");
  EXPECT_NE(
      frame.find("{\"kind\":\"rect\",\"x\":20,\"y\":30,\"w\":60,\"h\":40,\"border\":4278190335,\"fill\":4278190335}"),
      std::string::npos)
      << frame;
  EXPECT_NE(frame.find("{\"kind\":\"picture\",\"file\":\"../images/logo.png\",\"x\":200,\"y\":100,\"w\":40,\"h\":20,"
                       "\"loaded\":true}"),
            std::string::npos)
      << frame;
  EXPECT_NE(frame.find("\"x\":100,\"y\":40,\"mode\":0,\"box\":[100,40,"), std::string::npos) << frame;
  EXPECT_NE(frame.find("\"font\":\"../fonts/koodakbd.ttf\",\"size\":22,"), std::string::npos) << frame;

  ASSERT_EQ(client.command("screenshot draw.png"), "OK " + home_.path("screens/draw.png"));
  PngImage screen = ReadPng(home_.path("screens/draw.png"));
  ASSERT_EQ(screen.width, 320);
  ASSERT_EQ(screen.height, 240);
  const int bar = 24;
  EXPECT_EQ(screen.at(20, bar + 30), kRed);
  EXPECT_EQ(screen.at(79, bar + 69), kRed);
  EXPECT_EQ(screen.at(19, bar + 30), kWhite);
  EXPECT_EQ(screen.at(80, bar + 69), kWhite);
  EXPECT_EQ(screen.at(220, bar + 110), kBlue);
  EXPECT_EQ(screen.at(0, bar + 215), kWhite);
  // A name that leads out of screens/ is refused and nothing is written.
  WriteFileBytes(home_.path("app/INTERNALCFG.XML"), "<config/>");
  EXPECT_EQ(client.command("screenshot ../app/INTERNALCFG.XML").rfind("ERR ", 0), 0u);
  EXPECT_EQ(ReadFileBytes(home_.path("app/INTERNALCFG.XML")), "<config/>");

  EXPECT_EQ(client.command("paper out"), "OK paper out");
  EXPECT_EQ(client.command("key enter"), "OK");
  frame = WaitFrame(client, "key 13 paper 4");
  EXPECT_EQ(frame.find("Press Enter"), std::string::npos) << "lcdCls emptied the list";
  EXPECT_EQ(client.command("key esc"), "OK");
  EXPECT_EQ(WaitExit(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kProgramVar) != nullptr) return DrawProgram(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
