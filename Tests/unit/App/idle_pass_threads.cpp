// The end of the idle pass against the connection worker: a card read starts
// the worker, the customer leaves without an exchange, and the pass must not
// close the link while the worker is still connecting (nor leave it running).
// Many passes and menu trips leave no descriptor behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Connection.h"
#include "IdleLoop.h"
#include "Workers.h"
#include "config.h"
#include "frame_items.h"
#include "keypad.h"
#include "loopback.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

int Entries(const char* dir) {
  int n = 0;
  if (DIR* d = opendir(dir)) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}
int Threads() { return Entries("/proc/self/task"); }
int Descriptors() { return Entries("/proc/self/fd"); }

void Put(const char* key, const std::string& value) { PutCfgData(key, value.data(), (int)value.size()); }

// A host that takes each connection and hangs up only after a while, so the
// connection worker is still in its TLS handshake when the pass ends.
class SlowHost {
 public:
  SlowHost() : thread_([this] { Serve(); }) {}
  ~SlowHost() {
    stop_ = true;
    thread_.join();
  }
  uint16_t port() const { return listener_.port(); }

 private:
  void Serve() {
    while (!stop_) {
      int fd = listener_.Accept(20);
      if (fd < 0) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      close(fd);
    }
  }
  LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(IdlePassThreads, a_pass_ending_after_a_card_read_joins_the_connection_worker_before_closing_the_link) {
  ScreenHome screen;
  SlowHost host;
  Put("TRANSACTION.MEDIA", "IP");
  Put("TRANSACTION.PREDIAL", "Y");
  Put("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1");
  Put("TMS_ZORVA.HOST.TCP.PORT", std::to_string(host.port()));
  Put("ACQS._1.HOST.ETH._1.SSL", "Y");
  Put("TRANSACTION.TIMEOUT.CONNECT.ETH", "5");
  int threads = Threads();
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    StartPreDial();  // as an accepted card starts it
    IdlePassEnd();   // the customer left without an exchange
    ASSERT_EQ(Threads(), threads) << "the connection worker outlived the pass";
    ASSERT_EQ(g_CommTxnParams.ucMedia, COMMS_MEDIA_NONE) << "a link is left open";
  }
}

bool AskingAccessCode() {
  for (const FrameItem& p : CurrentFrame().pictures())
    if (p.file == "../images/GetPass_Manager.png") return true;
  return false;
}

TEST(IdlePassThreads, passes_and_menu_trips_leave_the_descriptor_count_unchanged) {
  ScreenHome screen(20);
  Put("TRANSACTION.SCHEDULE_REVERSE", "0");
  StartUpTimers();
  // One pass first: fonts, pictures and the panel are opened once for good.
  RunPressing("0", [] { IdleLoopPass(); });
  int fds = Descriptors();
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    if (i % 10 == 0) {
      // A trip to the access-code screen of key '2', left with Esc.
      std::thread person([] {
        for (int t = 0; t < 500 && !AskingAccessCode(); ++t) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PressKey("esc");
      });
      RunPressing(
          "2", [] { IdleLoopPass(); }, AskingAccessCode);
      person.join();
    } else {
      RunPressing("0", [] { IdleLoopPass(); });
    }
  }
  EXPECT_EQ(Descriptors(), fds);
}

}  // namespace
