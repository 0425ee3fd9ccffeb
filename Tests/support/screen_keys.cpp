// Keys pressed one at a time for in-process screen tests (see screen_keys.h).
#include "screen_keys.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>

#include "ConfigAccess.h"
#include "LoadingScreen.h"
#include "VisualText.h"
#include "display_internal.h"
#include "keypad.h"
#include "lcd.h"
#include "pc_internal.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string FrameJson() { return pc::frame_command(""); }

// The six characters of the "seq": marker are skipped and the digits after it parsed. A frame
// without the marker gives 0, so a caller comparing two readings sees no change until a numbered
// frame appears.
unsigned long FrameSeq() {
  std::string f = FrameJson();
  std::string::size_type at = f.find("\"seq\":");
  return at == std::string::npos ? 0 : std::strtoul(f.c_str() + at + 6, nullptr, 10);
}

// Each item is matched with its keys in exactly this order, and the ten groups are read by
// position. An item laid out differently is skipped without an error, so a change to the frame's
// JSON has to be repeated here. The text is returned as it stands in the JSON, with backslash
// escapes left in.
std::vector<FrameText> FrameTexts(const std::string& frame) {
  static const std::regex item(
      "\\{\"kind\":\"text\",\"x\":(-?\\d+),\"y\":(-?\\d+),\"mode\":\\d+,\"box\":\\[(-?\\d+),(-?\\d+),"
      "(-?\\d+),(-?\\d+)\\],\"font\":\"[^\"]*\",\"size\":(\\d+),\"fg\":(\\d+),\"bg\":(\\d+),"
      "\"text\":\"((?:[^\"\\\\]|\\\\.)*)\"\\}");
  std::vector<FrameText> out;
  for (std::sregex_iterator it(frame.begin(), frame.end(), item), end; it != end; ++it) {
    const std::smatch& m = *it;
    FrameText t;
    t.x = std::stoi(m[1]);
    t.y = std::stoi(m[2]);
    t.bx = std::stoi(m[3]);
    t.by = std::stoi(m[4]);
    t.bw = std::stoi(m[5]);
    t.bh = std::stoi(m[6]);
    t.size = std::stoi(m[7]);
    t.fg = std::stoul(m[8]);
    t.bg = std::stoul(m[9]);
    t.text = m[10];
    out.push_back(t);
  }
  return out;
}

std::vector<FrameRect> FrameRects(const std::string& frame) {
  // The six groups fill FrameRect by position, so their order must follow the order of the
  // struct's members.
  static const std::regex item(
      "\\{\"kind\":\"rect\",\"x\":(-?\\d+),\"y\":(-?\\d+),\"w\":(-?\\d+),\"h\":(-?\\d+),"
      "\"border\":(\\d+),\"fill\":(\\d+)\\}");
  std::vector<FrameRect> out;
  for (std::sregex_iterator it(frame.begin(), frame.end(), item), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.push_back(
        {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoul(m[5]), std::stoul(m[6])});
  }
  return out;
}

std::vector<std::string> FramePictures(const std::string& frame) {
  static const std::regex item("\\{\"kind\":\"picture\",\"file\":\"([^\"]*)\"");
  std::vector<std::string> out;
  for (std::sregex_iterator it(frame.begin(), frame.end(), item), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

// Walks the number list by hand. For "icons":[3,7] strtol stops at the comma, which is stepped
// over, then at the bracket, which ends the loop: the result is 3, 7. A frame without the list
// gives an empty vector.
std::vector<int> FrameIcons(const std::string& frame) {
  std::vector<int> out;
  std::string::size_type at = frame.find("\"icons\":[");
  if (at == std::string::npos) return out;
  const char* p = frame.c_str() + at + 9;
  while (*p != ']' && *p != 0) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // Without a digit strtol does not advance, so leaving here keeps the loop from running
    // forever.
    if (end == p) break;
    out.push_back(int(v));
    p = *end == ',' ? end + 1 : end;
  }
  return out;
}

std::vector<FrameText> TextsNamed(const std::string& frame, const std::string& text) {
  std::vector<FrameText> out;
  for (const FrameText& t : FrameTexts(frame))
    if (t.text == text) out.push_back(t);
  return out;
}

void PressKey(const std::string& key) {
  // Read before the key is sent; a screen that redraws at once would otherwise already have the
  // new number and the wait below would run to its limit.
  unsigned long seq = FrameSeq();
  pc::control_dispatch("key " + key);
  // Two waits with separate limits: up to 3 s for the key to leave the keypad, then up to 400 ms
  // for a new frame. Neither reports a time-out, so a test has to check the screen itself.
  auto deadline = Clock::now() + std::chrono::milliseconds(3000);
  while (kbhit() && Clock::now() < deadline) Sleep(2);
  // Taken: now let the screen act on it before the next key.
  auto drawn = Clock::now() + std::chrono::milliseconds(400);
  while (FrameSeq() == seq && Clock::now() < drawn) Sleep(2);
  // One key can cause several frames, and the wait above ends at the first; this short pause
  // leaves time for the rest.
  Sleep(15);
}

void TypeKeys(const std::string& keys) {
  for (char c : keys) PressKey(std::string(1, c));
}

// Parses like FrameSeq, but asks the other process for its frame; an unanswered command also gives
// 0.
unsigned long FrameSeqOf(TerminalProcess& term) {
  std::string f = term.Command("frame");
  std::string::size_type at = f.find("\"seq\":");
  return at == std::string::npos ? 0 : std::strtoul(f.c_str() + at + 6, nullptr, 10);
}

// The screen code runs on the calling thread and a helper thread does the pressing. Without taken,
// the presses go on until fn returns, so fn may see the key more than once.
void RunPressing(const std::string& key, const std::function<void()>& fn, const std::function<bool()>& taken) {
  std::atomic<bool> done{false};
  std::thread presser([&] {
    while (!done && !(taken && taken())) {
      pc::control_dispatch("key " + key);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  fn();
  done = true;
  // The helper uses done, key and taken by reference, so it must have ended before this function
  // returns.
  presser.join();
}

// The keypad of another process cannot be asked whether the key was taken, so the frame number is
// the only sign here.
void PressKeyOn(TerminalProcess& term, const std::string& key) {
  unsigned long seq = FrameSeqOf(term);
  term.Command("key " + key);
  auto drawn = Clock::now() + std::chrono::milliseconds(400);
  while (FrameSeqOf(term) == seq && Clock::now() < drawn) Sleep(3);
  Sleep(20);
}

void TypeKeysOn(TerminalProcess& term, const std::string& keys) {
  for (char c : keys) PressKeyOn(term, std::string(1, c));
}

// The needle is looked for in the raw JSON, so a picture's file name matches as well as drawn
// text. The time is checked first: with a time-out of 0 the frame is not looked at.
bool WaitFrameTextOn(TerminalProcess& term, const std::string& needle, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    if (term.Command("frame").find(needle) != std::string::npos) return true;
    Sleep(10);
  }
  return false;
}

bool WaitFrameText(const std::string& needle, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    if (FrameJson().find(needle) != std::string::npos) return true;
    Sleep(5);
  }
  return false;
}

namespace {
// The touch panel is made once per process; its tslib configuration lives in a
// home that outlasts every test.
TempHome* panel_home = nullptr;
void RemovePanelHome() { delete panel_home; }
}  // namespace

// The first object also makes the home of the touch panel, and touch_start runs while that home's
// app folder is the working directory. The test's own home is made after it, so its destructor
// returns to the panel's folder, which exists until the process exits.
ScreenHome::ScreenHome(double timeScale) : home_(nullptr) {
  if (panel_home == nullptr) {
    InitTextMutex();
    panel_home = new TempHome(false);
    pc::touch_start();
    std::atexit(RemovePanelHome);
  }
  home_ = new TempHome(true);
  home_->LinkFonts();
  OpenConfigStore();
  LoadingScreen();
  // Icons, waiting keys and recorded tones belong to the process, not to the home, so they are
  // cleared here to keep one test from seeing what another left.
  for (int icon = 1; icon <= 15; ++icon) lcdSetIcon(icon, 0);
  kbFlush();
  pc::clear_tones();
  pc::set_time_scale(timeScale);
}

ScreenHome::~ScreenHome() {
  pc::set_time_scale(1);
  delete home_;
}

// startSeq_ is declared before thread_ and so is set before the thread starts; in the other order
// the screen's first frame could be counted as the old one and WaitShown would miss it.
ScreenThread::ScreenThread(std::function<void()> fn) : startSeq_(FrameSeq()), thread_(std::move(fn)) {}

ScreenThread::~ScreenThread() { Join(); }

void ScreenThread::WaitShown(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (FrameSeq() == startSeq_ && Clock::now() < deadline) Sleep(2);
  Sleep(20);
}

// The joinable test lets a test call Join itself and the destructor call it again.
void ScreenThread::Join() {
  if (thread_.joinable()) thread_.join();
}
