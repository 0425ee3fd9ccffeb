// Keys for a screen under test, pressed one at a time as a person would: the edit
// field drops keys that arrive while it handles one, so each key waits until the
// screen has taken it and shown the result. Also runs a screen on a thread of its
// own and reads the frame the display published last.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

// The sequence number of the frame published last (in-process platform).
unsigned long FrameSeq();
// The frame the display published last, as JSON (in-process platform).
std::string FrameJson();

// Items of a frame's draw list.
struct FrameText {
  int x = 0, y = 0;                    // where the text was put
  int bx = 0, by = 0, bw = 0, bh = 0;  // the box its glyphs cover
  int size = 0;
  unsigned long fg = 0, bg = 0;
  std::string text;  // visual-order UTF-8
};
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
  unsigned long border = 0, fill = 0;
};
std::vector<FrameText> FrameTexts(const std::string& frame);
std::vector<FrameRect> FrameRects(const std::string& frame);
// Files of the frame's pictures, in draw order.
std::vector<std::string> FramePictures(const std::string& frame);
// The status-bar icons that are on.
std::vector<int> FrameIcons(const std::string& frame);
// The frame's text items whose text is exactly text.
std::vector<FrameText> TextsNamed(const std::string& frame, const std::string& text);

// Presses one key by name or code as the control channel's "key" verb takes it
// ("enter", "esc", "up", "5", "61953"), then waits until the screen took it and
// drew (or up to 400 ms when the key draws nothing).
void PressKey(const std::string& key);
// Presses each character of keys (digits) in turn.
void TypeKeys(const std::string& keys);
// Runs fn while key is pressed every 20 ms, for a wait that empties the keypad
// when it starts (the idle wait): the pressing stops when fn returns or once
// taken() says the screen has taken the key.
void RunPressing(const std::string& key, const std::function<void()>& fn, const std::function<bool()>& taken = nullptr);

// The same for a terminal program driven over its control channel.
class TerminalProcess;
unsigned long FrameSeqOf(TerminalProcess& term);
void PressKeyOn(TerminalProcess& term, const std::string& key);
void TypeKeysOn(TerminalProcess& term, const std::string& keys);
// Waits until the terminal's frame holds needle; false after timeoutMs.
bool WaitFrameTextOn(TerminalProcess& term, const std::string& needle, int timeoutMs = 10000);
// Waits until frame text holding needle was published; false after timeoutMs.
bool WaitFrameText(const std::string& needle, int timeoutMs = 5000);

class TempHome;
// A terminal home for in-process screen tests: fonts linked, the provisioning's
// configuration imported, the display object set up as at start-up, the touch
// panel made, platform time running `timeScale` times faster.
class ScreenHome {
 public:
  explicit ScreenHome(double timeScale = 1);
  ~ScreenHome();
  TempHome& home() { return *home_; }

 private:
  TempHome* home_;
};

// A screen running on its own thread; Join() waits for it.
class ScreenThread {
 public:
  explicit ScreenThread(std::function<void()> fn);
  ~ScreenThread();
  // Waits until the screen has shown its first frame after the start.
  void WaitShown(int timeoutMs = 5000);
  void Join();

 private:
  unsigned long startSeq_;
  std::thread thread_;
};
