// Identity from provisioning (serial number, modules), backlight time, the suspend
// delay record, and the reboot that ends the process with status 3.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pc_internal.h"
#include "sys.h"
#include "temp_home.h"

namespace {

// Checks what the terminal reports about itself: the identity file is rewritten between calls, the
// backlight time and suspend count are kept by the process, and the reboot runs in a child
// process. This helper also checks that the returned length is that of the string.
std::string Sn(int size) {
  char buf[64];
  std::memset(buf, 'x', sizeof buf);
  int n = sys_get_sn(buf, size);
  EXPECT_EQ(n, int(std::strlen(buf)));
  return buf;
}

int Present(const char* module) {
  // -1 is neither answer, so a call that leaves the value unset matches neither 0 nor 1.
  int present = -1;
  char text[44];
  EXPECT_EQ(sys_get_hardware_config(module, text, &present), 0);
  return present;
}

TEST(PlatformBacklight, starts_never_off_and_keeps_the_time_set) {
  int seconds = 0;
  ASSERT_EQ(sys_backlight_get_time(&seconds), 0);
  // This holds only while nothing in the process has set the time before. The loop ends with -1
  // and so leaves the starting value behind.
  EXPECT_EQ(seconds, -1);
  for (int v : {3600, 60, -1}) {
    sys_backlight_set_time(v);
    sys_backlight_get_time(&seconds);
    EXPECT_EQ(seconds, v);
  }
  EXPECT_EQ(sys_backlight_get_time(nullptr), -1);
}

TEST(PlatformIdentity, serial_number_and_modules_come_from_the_identity_file) {
  TempHome home;  // provisioning: SERIAL=300000001234, MODULES=lan,wifi,uart
  EXPECT_EQ(Sn(13), "300000001234");
  // The size includes the terminator: 5 leaves room for four characters, and 13 is what the full
  // 12 need.
  EXPECT_EQ(Sn(5), "3000") << "cut to the buffer, terminated";
  EXPECT_EQ(sys_get_sn(nullptr, 13), -1);
  for (const char* m : {"lan", "wifi", "uart", "LAN"}) EXPECT_EQ(Present(m), 1) << m;
  // Names match as a whole, so "lanx" is not "lan", while upper and lower case are the same.
  for (const char* m : {"modem", "wireless", "", "lanx"}) EXPECT_EQ(Present(m), 0) << m;
  char text[44];
  int present = 0;
  sys_get_hardware_config("wifi", text, &present);
  EXPECT_STREQ(text, "wifi present");
  EXPECT_EQ(sys_get_hardware_config(nullptr, text, &present), -1);

  // The answers change within the same process, so the file is read again after a change. The #
  // line and the blanks around = and after the comma are skipped.
  WriteFileBytes(home.path("keys/identity.txt"), "# changed\nSERIAL = 97531864\nMODULES=modem, wireless\n");
  EXPECT_EQ(Sn(13), "97531864");
  EXPECT_EQ(Present("modem"), 1);
  EXPECT_EQ(Present("wireless"), 1);
  EXPECT_EQ(Present("lan"), 0);
  WriteFileBytes(home.path("keys/identity.txt"), "SERIAL=1234567890123456\n");
  // A buffer of 20 could hold all 16 digits, so the cut to 12 comes from the limit on the serial
  // number.
  EXPECT_EQ(Sn(20), "123456789012") << "a serial number has 12 characters";
}

TEST(PlatformIdentity, without_provisioning_the_terminal_has_default_identity_and_a_lan_port) {
  TempHome home(false);
  EXPECT_EQ(Sn(13), "000000000000");
  EXPECT_EQ(Present("lan"), 1);
  EXPECT_EQ(Present("wifi"), 0);
}

TEST(PlatformSuspend, each_delay_is_counted_with_its_value) {
  // The count runs on for the life of the process, so the test compares with its starting value
  // instead of 0.
  uint64_t before = pc::suspend_delay_calls();
  EXPECT_EQ(sys_delay_to_suspend(7), 0);
  EXPECT_EQ(sys_delay_to_suspend(111), 0);
  EXPECT_EQ(pc::suspend_delay_calls(), before + 2);
  EXPECT_EQ(pc::suspend_delay_last_value(), 111);
  EXPECT_EQ(pc::control_dispatch("suspend"), "{\"count\":" + std::to_string(before + 2) + ",\"last\":111}");
}

TEST(PlatformRebootDeathTest, reboot_and_reset_flush_output_and_end_with_status_3) {
  TempHome home(false);
  std::string out = home.path("app/out.txt");
  // The block runs in a child process, so its exit does not end the tests, and the file is what
  // remains to be checked. It is never closed there: the text reaches the disk only if the reboot
  // flushes stdio. The last argument must match the child's error output.
  EXPECT_EXIT(
      {
        FILE* f = std::fopen(out.c_str(), "w");
        std::fputs("buffered line", f);
        sys_reboot();
      },
      testing::ExitedWithCode(3), "reboot");
  EXPECT_EQ(ReadFileBytes(out), "buffered line") << "stdio buffers are written before the end";
  EXPECT_EXIT(sysReset(), testing::ExitedWithCode(3), "reboot");
}

}  // namespace
