// An idle platform costs no CPU: with the control channel listening, a client
// connected and the touch panel watched, waiting for a key or a serial byte sleeps.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

#include "control_client.h"
#include "keypad.h"
#include "pc_internal.h"
#include "port.h"
#include "temp_home.h"

namespace {

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

TEST(PlatformIdle, waiting_for_a_key_or_a_byte_uses_no_cpu) {
  TempHome home(false);
  unsetenv("TSLIB_TSDEVICE");
  unsetenv("TSLIB_CONFFILE");
  ASSERT_TRUE(pc::touch_start());
  pc::control_start();
  ControlClient idle(pc::control_socket_path());
  ASSERT_EQ(idle.command("ping"), "pong");

  double before = CpuMs();
  EXPECT_EQ(kbGetKeyMs(1500), KEY_TIMEOUT);
  unsigned char b;
  portOpen(0, "115200,8,n,1");
  EXPECT_EQ(portRecv(0, &b, 500), 255);
  double used = CpuMs() - before;
  EXPECT_LT(used, 40.0) << "CPU ms used over 2 s of waiting";
  pc::control_stop();
}

}  // namespace
