// A person at the real program's idle screen, for end-to-end tests of either
// release: the manager menu behind key '4' and the daily service code, a card's
// purchase or balance inquiry with PIN 1234, the report menu behind key '3'.
// Also a recording relay between the terminal and the host simulator (plain
// TCP), so that a test can check the bytes of a request itself.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"

class TerminalProcess;

namespace session {

extern const char kIdle[];       // the idle screen's advertising pictures
extern const char kSerial[];     // the default provisioning's serial number
extern const char kUserCode[];   // TERMINAL.PASSWORDS.USER of the default provisioning
extern const char kTestTrack[];  // a test card hostsim knows (PIN 1234)
extern const char kTestPan[];

// The file of the frame's first picture ("" when it drew none).
std::string TopPicture(TerminalProcess& term);
// Waits until the first picture of the frame holds needle.
bool WaitTop(TerminalProcess& term, const std::string& needle, int timeoutMs = 15000);
// The pictures shown on top, each once in the order they came, until one holds
// until (included) or timeoutMs passed.
std::vector<std::string> PicturesUntil(TerminalProcess& term, const std::string& until, int timeoutMs = 15000);

// Sets the terminal's clock to 09:00 of today and returns today's daily service
// code (termctl service-code SERIAL DAY 9).
std::string ServiceCodeAtNine(TerminalProcess& term);
// From the idle screen: key '4', the daily service code, the manager menu.
bool OpenManagerMenu(TerminalProcess& term);
// Runs the manager menu's item (opening the menu first when it is not shown)
// and waits until the menu or the idle screen is back; the configuration
// printout's question is answered "no". False when neither came back.
bool RunManagerItem(TerminalProcess& term, const std::string& key, int timeoutMs = 90000);
// Keys (3) then parameters (2) then the Sheba list (4), ending on the idle screen.
bool SetUpThroughManagerMenu(TerminalProcess& term);

// From the idle screen: the card, the customer menu's purchase, the amount, PIN
// 1234; the merchant copy's question answered yes. The pictures shown after the
// PIN until the idle screen came back (empty when a step's screen never came).
std::vector<std::string> Purchase(TerminalProcess& term, const std::string& amount, int timeoutMs = 120000);
// From the idle screen: the card, the customer menu's balance, PIN 1234.
std::vector<std::string> Balance(TerminalProcess& term, int timeoutMs = 120000);
// From the idle screen: key '3', the user password, the report menu.
bool OpenReportMenu(TerminalProcess& term);

// Requests of a message type (and request code) in hostsim's log lines.
std::vector<std::string> RequestsOf(const std::vector<std::string>& log, const std::string& mti,
                                    const std::string& req = "");
// Waits until the host's log holds n lines; the log then.
std::vector<std::string> WaitLog(const std::string& logPath, size_t n, int timeoutMs = 30000);

}  // namespace session

// Relays connections from 127.0.0.1:port() to 127.0.0.1:target, keeping what the
// terminal sent: each request frame (length prefix removed: TPDU and message).
class RecordingRelay {
 public:
  explicit RecordingRelay(uint16_t target);
  ~RecordingRelay();
  RecordingRelay(const RecordingRelay&) = delete;
  RecordingRelay& operator=(const RecordingRelay&) = delete;
  uint16_t port() const { return listener_.port(); }
  std::vector<std::string> Requests();

 private:
  void Serve();
  void Pipe(int client);

  uint16_t target_;
  LoopbackListener listener_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  bool stop_ = false;
  std::vector<std::thread> pipes_;  // used by the serving thread alone until it ends
  std::thread thread_;
};

namespace session {

// A value of the stopped program's store (home/app/INTERNALCFG.XML) as the
// program reads it ("" when absent).
std::string StoreValue(const std::string& home, const std::string& key);
// Looks for the secrets of a home that ran transactions with the test card (PIN
// 1234): the card number, its track 2, its PIN block under the stored PIN key,
// the master and working keys (bytes and hexadecimal) and the access codes in
// the program's output, home/serial, home/printer's text records, the store and
// its backup; the store's passwords and keys must be sealed. Reports each find
// as a test failure.
void ExpectNoSecrets(const std::string& home, const std::string& console);

}  // namespace session
