// Drives a market screen in process: the screen runs on its own thread and, once
// it has drawn, each step waits until the frame shows a text (as the screen draws
// it), then presses its keys one at a time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VisualText.h"
#include "config.h"
#include "screen_keys.h"

struct ScreenStep {
  std::string shows;              // a text of the screen waited for
  std::vector<std::string> keys;  // "enter", "esc", "down", digits ("123" types 1, 2, 3)
};

// The frame-text needle of text as drawn.
inline std::string Drawn(const std::string& text) {
  return "\"text\":\"" + std::string(ToVisualText(text.c_str())) + "\"";
}

inline int RunSteps(const std::function<int()>& screen, const std::vector<ScreenStep>& steps) {
  int result = -1000;
  ScreenThread run([&] { result = screen(); });
  if (!steps.empty()) run.WaitShown();
  for (const ScreenStep& s : steps) {
    EXPECT_TRUE(WaitFrameText(Drawn(s.shows))) << s.shows << "\n" << FrameJson();
    for (const std::string& k : s.keys) {
      if (!k.empty() && k.find_first_not_of("0123456789") == std::string::npos && k.size() > 1)
        TypeKeys(k);
      else
        PressKey(k);
    }
  }
  run.Join();
  return result;
}

// The texts of the list rows shown (below the title), as drawn.
inline std::vector<std::string> ShownRows() {
  std::vector<std::string> rows;
  for (const FrameText& t : FrameTexts(FrameJson()))
    if (t.y > 40) rows.push_back(t.text);
  return rows;
}

inline void Put(const std::string& key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key.c_str(), value.data(), static_cast<int>(value.size())), 0) << key;
}

inline std::string Get(const std::string& key) {
  char buf[1024] = {0};
  if (GetCfgData(key.c_str(), buf, sizeof buf) < 0) return "<absent>";
  return buf;
}
