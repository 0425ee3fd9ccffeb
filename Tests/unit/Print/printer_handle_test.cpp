// The printer handle: a transaction reset closes an open printer once, and
// touches nothing when none is open. printer_close is wrapped at link time so the
// calls reaching the platform can be counted.
#include <gtest/gtest.h>

#include "PrinterHandle.h"
#include "TranObj.h"
#include "printer.h"
#include "temp_home.h"

static int g_closeCalls = 0;
extern "C" int __real_printer_close(int handle);
extern "C" int __wrap_printer_close(int handle) {
  ++g_closeCalls;
  return __real_printer_close(handle);
}

namespace {

TEST(PrinterHandle, reset_closes_an_open_printer_once_and_nothing_otherwise) {
  TempHome home;
  ifd = printer_open("/dev/printer0", 2049);
  ASSERT_GE(ifd, 0);
  g_closeCalls = 0;
  ResetTranObj();
  EXPECT_EQ(g_closeCalls, 1);
  EXPECT_EQ(ifd, -1);
  ResetTranObj();
  ClosePrinter();
  EXPECT_EQ(g_closeCalls, 1) << "with no printer open nothing is called";
}

}  // namespace
