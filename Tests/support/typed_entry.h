// An edit field driven by a script on a test-held tick: keys go through the real
// keypad queue and the real Run loop; the field reports each key it has acted on
// and each idle pass, so the script never races it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "StdEntry.h"

class TypedEntry : public cQELStdEntry {
 public:
  using cQELStdEntry::cQELStdEntry;

  int ProcessKey(int key) override;
  void DrawText(int idle) override;

  // Waits until more than `keys` keys were acted on / more than `idles` idle
  // redraws were asked for; false after 5 s.
  bool WaitKeys(int keys);
  bool WaitIdles(int idles);
  int keys();
  int idles();
  // Set when Run has returned.
  void Finished();
  bool finished();
  // Waits up to 2 s for Run to return.
  bool WaitFinished();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int keys_ = 0;
  int idles_ = 0;
  bool finished_ = false;
  bool redraw_pending_ = false;
};

// Runs entry.Run() with the tick held, while the script is played on another
// thread. Tokens: a key as the "key" command names it ("5", "enter", "back",
// "mode", "esc"); "pause" moves the tick on 600 ms (a new character starts);
// "tick:MS" moves it on MS ms. Returns Run's result; failed is set when the
// script stalled (the entry is then cancelled).
int RunScript(TypedEntry& entry, const std::vector<std::string>& script, bool* failed = nullptr);
