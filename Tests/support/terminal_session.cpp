/*
 * Operates a running terminal through its control channel as a person would, and inspects what it
 * sends and stores. A screen is recognised by the file name of the frame's first picture, and the
 * flows wait for the expected picture before they type. Customer, manager and report flows start
 * from the idle screen, so one has to be finished before the next begins. RecordingRelay stands
 * between terminal and host and keeps a copy of the requests, while ExpectNoSecrets searches a
 * home's files and the console for keys and card data.
 */
#include "terminal_session.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <utility>

#include "config.h"
#include "frame_items.h"
#include "hostsim_process.h"
#include "openssl_des.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

using Clock = std::chrono::steady_clock;

namespace session {

// A folder rather than a file: any picture from it counts as the idle screen.
const char kIdle[] = "../images/ads";
const char kSerial[] = "300000001234";
const char kUserCode[] = "0000";
// Must begin with kTestPan, since ExpectNoSecrets cuts off the first 16 characters to get the part
// after the card number.
const char kTestTrack[] = "5894631234567890=29121010000000000";
const char kTestPan[] = "5894631234567890";

std::string TopPicture(TerminalProcess& term) {
  Frame f = ParseFrame(term.Command("frame"));
  std::vector<FrameItem> pictures = f.pictures();
  return pictures.empty() ? "" : pictures.front().file;
}

bool WaitTop(TerminalProcess& term, const std::string& needle, int timeoutMs) {
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    if (TopPicture(term).find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Equal neighbours are merged, so A, A, B, A is returned as A, B, A. The frame is sampled about
// every 10 ms and a picture shown for less may be absent. After a time-out the list simply lacks
// the awaited picture, so the caller has to look at its end.
std::vector<std::string> PicturesUntil(TerminalProcess& term, const std::string& until, int timeoutMs) {
  std::vector<std::string> seen;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    std::string top = TopPicture(term);
    if (!top.empty() && (seen.empty() || seen.back() != top)) seen.push_back(top);
    if (top.find(until) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return seen;
}

// The code is made for a day and an hour, so the terminal's clock is first set to 09:00 today and
// the tool is asked for the same hour. The clock stays changed afterwards. An empty result means
// that the clock command or the tool gave nothing.
std::string ServiceCodeAtNine(TerminalProcess& term) {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  char clock[64];
  // Two digits each for year, month, day, hour, minute and second: 7 March 2025 gives
  // 250307090000.
  std::snprintf(clock, sizeof clock, "clock set %02d%02d%02d090000", local.tm_year % 100, local.tm_mon + 1,
                local.tm_mday);
  if (term.Command(clock) != "OK") return "";
  // The day is the two characters from position 8 of the Persian date; stoi drops a leading zero,
  // so 07 is passed as 7.
  int day = std::stoi(PersianToday().substr(8, 2));
  std::string cmd = BuildDir() + "/Tools/termctl/termctl --home '" + term.home() + "' service-code " + kSerial + " " +
                    std::to_string(day) + " 9";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char line[32] = {0};
  std::string code = fgets(line, sizeof line, p) ? line : "";
  pclose(p);
  return code.substr(0, code.find_first_of("\r\n"));
}

bool OpenManagerMenu(TerminalProcess& term) {
  if (!WaitTop(term, kIdle, 30000)) return false;
  // Fetched before the key is pressed, because it moves the terminal's clock.
  std::string code = ServiceCodeAtNine(term);
  if (code.empty()) return false;
  PressKeyOn(term, "4");
  if (!WaitTop(term, "GetPass_Manager.png")) return false;
  TypeKeysOn(term, code);
  PressKeyOn(term, "enter");
  return WaitTop(term, "ManagerMenu.png");
}

bool RunManagerItem(TerminalProcess& term, const std::string& key, int timeoutMs) {
  // A menu that is still open is used again; otherwise the whole way in, with a new code, is
  // repeated.
  if (TopPicture(term).find("ManagerMenu.png") == std::string::npos && !OpenManagerMenu(term)) return false;
  PressKeyOn(term, key);
  // The item's own screens first: the menu or the idle screen only count once
  // something else was shown.
  bool left = false, answered = false;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    std::string top = TopPicture(term);
    bool menu = top.find("ManagerMenu.png") != std::string::npos, idle = top.find(kIdle) != std::string::npos;
    if (!menu && !idle) left = true;
    if (left && (menu || idle)) return true;
    // The confirmation is touched once only: its picture may still be showing on the next pass,
    // and a second touch could land on the screen that follows.
    if (!answered && top.find("Config_ok.png") != std::string::npos) {
      term.Command("touch 75 170");
      answered = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The items run in this order and the first failure ends the set-up. An item may end in the menu
// or on the idle screen, so Esc is sent only when the menu is showing.
bool SetUpThroughManagerMenu(TerminalProcess& term) {
  for (const char* item : {"3", "2", "4"})
    if (!RunManagerItem(term, item)) return false;
  if (TopPicture(term).find("ManagerMenu.png") != std::string::npos) PressKeyOn(term, "esc");
  return WaitTop(term, kIdle, 30000);
}

namespace {

// The card on the idle screen, then the customer menu's item.
bool CustomerItem(TerminalProcess& term, const std::string& item) {
  if (!WaitTop(term, kIdle, 30000)) return false;
  if (term.Command(std::string("swipe ") + kTestTrack) != "OK") return false;
  if (!WaitTop(term, "mnu_Customer.png")) return false;
  // True means that the key was sent, not that the item's screen came up; the callers wait for
  // that themselves.
  PressKeyOn(term, item);
  return true;
}

// PIN 1234 and Enter, then every picture until the idle screen; the merchant
// copy's question is answered yes.
std::vector<std::string> PinAndResult(TerminalProcess& term, int timeoutMs) {
  // An empty list tells the caller that the PIN screen did not appear.
  if (!WaitTop(term, "GetPin_")) return {};
  TypeKeysOn(term, "1234");
  PressKeyOn(term, "enter");
  std::vector<std::string> seen;
  bool asked = false;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    std::string top = TopPicture(term);
    // The picture is stored before the idle test, so a completed run ends with an idle picture and
    // one that timed out ends with something else.
    if (!top.empty() && (seen.empty() || seen.back() != top)) seen.push_back(top);
    if (top.find(kIdle) != std::string::npos) break;
    if (!asked && top.find("yesnoreceipt.png") != std::string::npos) {
      // Sent directly, without the wait for a redraw that PressKeyOn has, so sampling goes on and
      // short-lived pictures are less likely to be missed.
      term.Command("key enter");
      asked = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return seen;
}

}  // namespace

// Gives an empty list when the card, the menu or the amount screen fails, before any amount is
// typed.
std::vector<std::string> Purchase(TerminalProcess& term, const std::string& amount, int timeoutMs) {
  if (!CustomerItem(term, "1") || !WaitTop(term, "GetAmount.png")) return {};
  TypeKeysOn(term, amount);
  PressKeyOn(term, "enter");
  return PinAndResult(term, timeoutMs);
}

std::vector<std::string> Balance(TerminalProcess& term, int timeoutMs) {
  if (!CustomerItem(term, "2")) return {};
  return PinAndResult(term, timeoutMs);
}

bool OpenReportMenu(TerminalProcess& term) {
  if (!WaitTop(term, kIdle, 30000)) return false;
  PressKeyOn(term, "3");
  if (!WaitTop(term, "GetPass_Merchant.png")) return false;
  TypeKeysOn(term, kUserCode);
  PressKeyOn(term, "enter");
  return WaitTop(term, "ReportMenu.png");
}

// An empty req accepts every request of that message type; the matching log lines are returned
// whole and in their order.
std::vector<std::string> RequestsOf(const std::vector<std::string>& log, const std::string& mti,
                                    const std::string& req) {
  std::vector<std::string> out;
  for (const std::string& r : log)
    if (JsonField(r, "mti") == mti && (req.empty() || JsonField(r, "req") == req)) out.push_back(r);
  return out;
}

// The file is read again from the start on each pass, and at least once even with a time-out of 0.
// On time-out the lines found so far are returned, so the result can hold fewer than n.
std::vector<std::string> WaitLog(const std::string& logPath, size_t n, int timeoutMs) {
  std::vector<std::string> lines;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);;) {
    lines.clear();
    std::istringstream in(ReadFileBytes(logPath));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    if (lines.size() >= n || Clock::now() >= end) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace session

RecordingRelay::RecordingRelay(uint16_t target) : target_(target), thread_([this] { Serve(); }) {}

RecordingRelay::~RecordingRelay() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // The accepting thread is joined first because it is the one that adds to pipes_; after that the
  // vector no longer changes and can be walked without a lock.
  thread_.join();
  for (std::thread& t : pipes_) t.join();
}

std::vector<std::string> RecordingRelay::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void RecordingRelay::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    int client = listener_.Accept(100);
    // The descriptor is captured by value and from here on belongs to Pipe, which closes it on
    // every way out.
    if (client >= 0) pipes_.emplace_back([this, client] { Pipe(client); });
  }
}

// One connection on a thread of its own (the terminal may hold one while it
// opens another): bytes both ways until either side closes; the terminal's
// bytes are cut into frames by their prefix.
void RecordingRelay::Pipe(int client) {
  int host = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(target_);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (host < 0 || connect(host, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (host >= 0) close(host);
    // With no host to connect to, the terminal sees its connection closed.
    close(client);
    return;
  }
  std::string sent;
  // Index 0 is the terminal and 1 the host, so 1 - i below is the opposite side.
  pollfd fds[2] = {{client, POLLIN, 0}, {host, POLLIN, 0}};
  for (bool open = true; open;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
    }
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2 && open; ++i) {
      // Hang-ups and errors go on to read as well; its result of 0 or less is what ends the
      // connection.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      // Bytes are passed on before they are recorded, so the host can already have a request that
      // Requests() does not show yet.
      if (n <= 0 || !WriteAllFd(fds[1 - i].fd, buf, static_cast<size_t>(n))) {
        open = false;
        break;
      }
      if (i == 0) sent.append(buf, static_cast<size_t>(n));
    }
    // Whole frames of what the terminal sent so far.
    while (sent.size() >= 2) {
      // The prefix is two bytes, high byte first: 01 2C means 300, so the frame takes 302 bytes.
      // One read may bring several frames or part of one; the loop takes the whole ones and leaves
      // the remainder in sent. Requests are stored without the prefix.
      size_t len = (static_cast<unsigned char>(sent[0]) << 8) | static_cast<unsigned char>(sent[1]);
      if (sent.size() < 2 + len) break;
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(sent.substr(2, len));
      sent.erase(0, 2 + len);
    }
  }
  close(host);
  close(client);
}

namespace session {

// The store is opened by a relative name, so the process moves into the home's app folder and back
// again; no other thread should rely on the working directory meanwhile. A store that does not
// open and a key without a value both give "".
std::string StoreValue(const std::string& home, const std::string& key) {
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(home + "/app");
  std::string value;
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) == 0) {
    char buf[1024] = {0};
    int n = GetCfgData(key.c_str(), buf, sizeof buf);
    // The returned length is used instead of a terminating zero, since key values are binary and
    // may contain zero bytes.
    if (n > 0) value.assign(buf, static_cast<size_t>(n));
  }
  std::filesystem::current_path(cwd);
  return value;
}

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes digits in pairs and ignores an odd last one. Anything that is not hexadecimal can make
// stoi throw.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The text without blanks and line ends, so that a hexadecimal dump's bytes read
// as one run of digits.
std::string Squeezed(const std::string& text) {
  // Letters also become upper case, so that a dump in either case matches what Hex writes.
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

// Three steps: collect the secrets in the forms they could take, collect the texts to search, then
// look for each secret in each text. The checks are EXPECTs, so one run reports all the places
// found. Labels rather than values are printed for the secrets.
void ExpectNoSecrets(const std::string& home, const std::string& console) {
  // What may not appear, as bytes and as hexadecimal text.
  std::vector<std::pair<std::string, std::string>> secrets = {
      {"card number", kTestPan},
      {"track 2", std::string(kTestTrack).substr(16)},
      {"track 2 packed", std::string(kTestPan) + "D2912101"},
  };
  for (const char* file : {"keys/master.key", "keys/master_pin.key", "keys/service.key"}) {
    std::string hex = FirstLine(ReadFileBytes(home + "/" + file));
    // A missing key file gives an empty line, and an empty search string would be found in every
    // text.
    if (hex.size() < 16) continue;
    secrets.push_back({file, hex});
    secrets.push_back({std::string(file) + " bytes", Unhex(hex)});
  }
  for (const char* key : {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"}) {
    std::string value = StoreValue(home, key);
    // Only a full 16-byte key is searched for; a terminal that has not received its keys yet adds
    // nothing here.
    if (value.size() != 16) continue;
    secrets.push_back({key, Hex(value)});
    secrets.push_back({std::string(key) + " bytes", value});
  }
  // ISO 9564 format 0 of PIN 1234 and the card, under the PIN key.
  std::string pinKey = StoreValue(home, "TERMINAL.SEC_P");
  if (pinKey.size() == 16) {
    std::string pan = std::string(kTestPan);
    // The PIN part is format 0, length 4, the PIN and F as filler. The card part is four zeros and
    // the 12 digits before the check digit, from position 3 of the 16. XORed, the test card's
    // block begins 04 12 72 CE.
    std::string block = Unhex("041234FFFFFFFFFF"), panField = Unhex("0000" + pan.substr(pan.size() - 13, 12));
    for (size_t i = 0; i < 8; ++i) block[i] = static_cast<char>(block[i] ^ panField[i]);
    std::string pinBlock = OpenSslTripleDes(pinKey, block, true);
    secrets.push_back({"PIN block", Hex(pinBlock)});
    secrets.push_back({"PIN block bytes", pinBlock});
  }
  // Access codes long enough to be told apart from other text (the store keeps
  // them sealed, checked below).
  for (const char* key : {"TERMINAL.PASSWORDS.TMS", "TERMINAL.PASSWORDS.ADMIN"}) {
    std::string value = StoreValue(home, key);
    if (value.size() >= 4 && value != "0000") secrets.push_back({key, value});
  }

  std::vector<std::pair<std::string, std::string>> places = {{"stdout", console}};
  for (const char* dir : {"serial", "printer"}) {
    // With the error code a missing folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(home + "/" + dir, ec))
      if (std::string(dir) == "serial" || e.path().extension() == ".txt")
        places.push_back({e.path().string(), ReadFileBytes(e.path().string())});
  }
  for (const char* file : {"app/INTERNALCFG.XML", "app/INTERNALCFG_B.XML"})
    if (std::filesystem::exists(home + "/" + file)) places.push_back({file, ReadFileBytes(home + "/" + file)});

  for (const auto& place : places) {
    std::string squeezed = Squeezed(place.second);
    for (const auto& secret : secrets) {
      bool store = place.first.find("INTERNALCFG") != std::string::npos;
      if (store && secret.first.rfind("TERMINAL.PASSWORDS", 0) == 0) continue;
      bool found = place.second.find(secret.second) != std::string::npos;
      // Hexadecimal strings of 16 or more characters are also looked for with blanks and line ends
      // removed, which finds a card number printed in groups of four or a key split over dump
      // lines. Shorter ones are left out, as digits that merely run together could match them.
      bool hex = secret.second.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
      if (!found && hex && secret.second.size() >= 16)
        found = squeezed.find(Squeezed(secret.second)) != std::string::npos;
      EXPECT_FALSE(found) << secret.first << " in " << place.first;
    }
  }
  // The store and its backup keep passwords and keys sealed.
  for (const char* file : {"app/INTERNALCFG.XML", "app/INTERNALCFG_B.XML"}) {
    std::istringstream store(ReadFileBytes(home + "/" + file));
    for (std::string line; std::getline(store, line);) {
      // Key name and sealed= are expected on the same line, so this check depends on the store
      // keeping one entry per line. A missing file reads as empty and passes.
      bool secret = line.find("key=\"TERMINAL.PASSWORDS.") != std::string::npos ||
                    line.find("key=\"TERMINAL.SEC_") != std::string::npos;
      if (secret) {
        EXPECT_NE(line.find("sealed="), std::string::npos) << file << ": " << line;
      }
    }
  }
}

}  // namespace session
