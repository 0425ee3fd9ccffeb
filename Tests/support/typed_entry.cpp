// The scripted edit field: see typed_entry.h.
#include "typed_entry.h"

#include <chrono>
#include <thread>

#include "keypad.h"
#include "pc_internal.h"
#include "sys.h"

// A key counts once Run has done with it: after its redraw when it has one.
int TypedEntry::ProcessKey(int key) {
  int rc = cQELStdEntry::ProcessKey(key);
  std::lock_guard<std::mutex> lock(mutex_);
  if (rc == ENTRY_REDRAW) {
    redraw_pending_ = true;
  } else {
    ++keys_;
    changed_.notify_all();
  }
  return rc;
}

void TypedEntry::DrawText(int idle) {
  cQELStdEntry::DrawText(idle);
  std::lock_guard<std::mutex> lock(mutex_);
  if (idle == 1) {
    ++idles_;
  } else if (redraw_pending_) {
    redraw_pending_ = false;
    ++keys_;
  }
  changed_.notify_all();
}

bool TypedEntry::WaitKeys(int keys) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return keys_ > keys || finished_; });
}

bool TypedEntry::WaitIdles(int idles) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return idles_ > idles || finished_; });
}

int TypedEntry::keys() {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_;
}

int TypedEntry::idles() {
  std::lock_guard<std::mutex> lock(mutex_);
  return idles_;
}

bool TypedEntry::WaitFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(2), [&] { return finished_; });
}

void TypedEntry::Finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

bool TypedEntry::finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

int RunScript(TypedEntry& entry, const std::vector<std::string>& script, bool* failed) {
  uint32_t tick = 100000;
  pc::hold_tick(tick);
  kbFlush();
  bool stalled = false;
  std::thread typist([&] {
    for (const std::string& token : script) {
      if (entry.finished()) break;
      if (token == "pause" || token.rfind("tick:", 0) == 0) {
        uint32_t ms = token == "pause" ? 600 : uint32_t(std::stoul(token.substr(5)));
        // Run notes the tick a moment after the last key's redraw.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int idles = entry.idles();
        tick += ms;
        pc::hold_tick(tick);
        // Run notices the tick on its next poll: an idle pass, or the time-out.
        if (ms > 499 && !entry.WaitIdles(idles)) stalled = true;
        if (ms <= 499) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      int keys = entry.keys();
      pc::control_dispatch("key " + token);
      if (!entry.WaitKeys(keys)) stalled = true;
      if (stalled) break;
    }
    // A script that leaves the entry open is a failure; the entry is cancelled so
    // that the test goes on.
    if (!entry.WaitFinished()) {
      stalled = true;
      while (!entry.finished()) {
        int keys = entry.keys();
        pc::control_dispatch("key esc");
        entry.WaitKeys(keys);
      }
    }
  });
  int rc = entry.Run();
  entry.Finished();
  typist.join();
  pc::release_tick();
  if (failed != nullptr) *failed = stalled;
  return rc;
}
