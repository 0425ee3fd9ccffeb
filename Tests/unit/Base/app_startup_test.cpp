// Platform start-up: one running copy, key beep, backlight and the display fonts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "AppStartup.h"
#include "config.h"
#include "dfb.h"
#include "keypad.h"
#include "sys.h"
#include "temp_home.h"

namespace {

// When started as a probe, report whether another copy of this executable runs.
const int kFoundOther = 10;
const int kFoundNone = 20;
struct InstanceProbe {
  InstanceProbe() {
    if (std::getenv("QEL_INSTANCE_PROBE")) _exit(FindRunningInstance() != 0 ? kFoundOther : kFoundNone);
  }
} probe;

int RunProbe(const std::string& exe) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QEL_INSTANCE_PROBE", "1", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstance, a_copy_of_the_same_program_file_is_found_another_path_is_not) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(RunProbe(self), kFoundOther);

  TempHome home(false);
  std::string copy = home.path("other-program");
  std::filesystem::copy_file(self, copy);
  EXPECT_EQ(RunProbe(copy), kFoundNone) << "the same name at another path is another program";
  EXPECT_EQ(FindRunningInstance(), 0) << "this process alone runs from its file";
}

TEST(InitApplication, applies_key_beep_backlight_and_loads_the_display_fonts) {
  TempHome home;
  home.LinkFonts();
  int argc = 1;
  char name[] = "QELPOS";
  char* args[] = {name, nullptr};
  char** argv = args;

  struct Case {
    const char* beepSetting;  // nullptr: key absent
    int backlightBefore;
    int32_t beep;
    int backlightAfter;
  } cases[] = {{nullptr, -1, 0, 3600}, {"1", 60, 1, 60}, {"0", -1, 0, 3600}};
  // Start-up reads the key-beep setting before the store is opened: from the store
  // file as the previous run left it.
  for (const Case& c : cases) {
    if (c.beepSetting) PutCfgData("TERMINAL.BEEPKEYBOARD", c.beepSetting, 1);
    sys_backlight_set_time(c.backlightBefore);

    ASSERT_EQ(InitApplication(&argc, &argv), 0);

    KbdSetting kbd;
    std::memset(&kbd, 0, sizeof kbd);
    sys_kbd_get(&kbd);
    EXPECT_EQ(kbd.beep, c.beep);
    EXPECT_EQ(kbd.frequency, 2800);
    EXPECT_EQ(kbd.duration, 20);
    EXPECT_EQ(kbd.param1, 120);
    EXPECT_EQ(kbd.param2, 1);
    int backlight = 0;
    sys_backlight_get_time(&backlight);
    EXPECT_EQ(backlight, c.backlightAfter);
  }

  EXPECT_NE(dfb_get_font_by_file("/usr/share/fonts/arialnb.ttf", 32, 0), nullptr);
  // courbd 26 is loaded first and then dropped with every other 26-pixel font
  // before the screen font of that size is made; the receipt code loads its own.
  for (int size : {26, 13, 30, 15})
    EXPECT_NE(dfb_get_font_by_file("../fonts/koodakbd.ttf", size, 0), nullptr) << "size " << size;
}

}  // namespace
