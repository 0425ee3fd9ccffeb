// The pre-print worker and the user-interface thread print at the same time: each
// printout gets a number of its own, and its text record stays with it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dfb.h"
#include "png_image.h"
#include "printer.h"
#include "temp_home.h"

namespace {

// The height of each printout encodes the thread that made it, so the main thread can match every
// image with its text record after the joins, whatever order the numbers were given in.
TEST(PrinterDeviceThreads, concurrent_printouts_get_numbers_of_their_own) {
  TempHome home(false);
  constexpr int kThreads = 3;
  constexpr int kPrints = 5;
  IDirectFB* dfb = dfb_get_directfb();
  ASSERT_NE(dfb, nullptr);
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it while the threads run.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, dfb] {
      DFBSurfaceDescription desc{};
      desc.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
      desc.width = 500;
      desc.height = 40;
      desc.pixelformat = DSPF_RGB16;
      IDirectFBSurface* canvas = nullptr;
      if (dfb->CreateSurface(dfb, &desc, &canvas) != DFB_OK) return;
      canvas->Clear(canvas, 0xFF, 0xFF, 0xFF, 0xFF);
      int handle = printer_open("/dev/printer0", 2049);
      for (int i = 0; i < kPrints; ++i) {
        // Setting the record and printing are two calls, so other threads can run between them;
        // the record must still go to this thread's own printout.
        printer_set_text_record(("thread " + std::to_string(t) + "\n").c_str());
        // Thread 0 prints 10 rows, thread 1 prints 11 and thread 2 prints 12, all within the
        // 40-row canvas.
        print_surface(handle, canvas, 10 + t);
      }
      printer_close(handle);
      canvas->Release(canvas);
    });
  for (std::thread& t : threads) t.join();

  std::vector<int> heights(kThreads, 0);
  for (int n = 1; n <= kThreads * kPrints; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "printer/%04d.png", n);
    PngImage png = ReadPng(home.path(name));
    ASSERT_EQ(png.width, 384) << name;
    ASSERT_GE(png.height, 10);
    // These two bounds keep png.height - 10 within 0-2, the valid indexes of heights.
    ASSERT_LT(png.height, 10 + kThreads);
    ++heights[png.height - 10];
    std::snprintf(name, sizeof name, "printer/%04d.txt", n);
    EXPECT_EQ(ReadFileBytes(home.path(name)), "thread " + std::to_string(png.height - 10) + "\n") << name;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(heights[t], kPrints) << t;
  // 3 x 5 prints fill 0001 to 0015 without a gap, so 0016 must not be there.
  EXPECT_TRUE(ReadPng(home.path("printer/0016.png")).empty());
}

}  // namespace
