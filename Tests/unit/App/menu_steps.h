// Drives a menu of the shell in process: the menu runs on its own thread, and each
// step sends one control command (a key or a touch) and, when it names a picture,
// waits until a frame showing that picture is published before the next step.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frame_items.h"
#include "pc_internal.h"
#include "screen_keys.h"

struct MenuStep {
  std::string action;   // "key 1", "touch 200 60"
  std::string picture;  // shown after the action; "" to go on after a short pause
};

// The pictures of the frame published last, in draw order.
inline std::vector<std::string> ShownPictures() {
  std::vector<std::string> files;
  for (const FrameItem& p : CurrentFrame().pictures()) files.push_back(p.file);
  return files;
}

inline bool Showing(const std::string& picture) {
  for (const std::string& f : ShownPictures())
    if (f == picture) return true;
  return false;
}

// Waits until the last frame shows picture (false after timeoutMs).
inline bool WaitShowing(const std::string& picture, int timeoutMs = 8000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (Showing(picture)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Runs screen, checks that it first shows firstPicture, plays the steps and
// returns the screen's result.
inline int RunMenu(const std::function<int()>& screen, const std::string& firstPicture,
                   const std::vector<MenuStep>& steps) {
  int result = -1000;
  ScreenThread t([&] { result = screen(); });
  t.WaitShown();
  EXPECT_TRUE(WaitShowing(firstPicture)) << firstPicture;
  for (const MenuStep& s : steps) {
    unsigned long seq = FrameSeq();
    EXPECT_EQ(pc::control_dispatch(s.action), "OK") << s.action;
    if (s.picture.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      continue;
    }
    // A fresh frame first when the picture was already up (a redraw).
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(8000);
    while (std::chrono::steady_clock::now() < end && FrameSeq() == seq)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(WaitShowing(s.picture)) << s.action << " -> " << s.picture;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  t.Join();
  return result;
}
