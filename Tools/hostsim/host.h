// The payment host the simulator plays: keys, profile, test cards, ledger and
// scripted behaviours; turns one framed request into the framed reply (or a
// scripted misbehaviour) and one JSON log line.
//
// A request goes through four steps, each in a file of its own: verify (the MAC
// and the PIN, host_verify.cpp), decide (what the host answers to each request
// code, host_decide.cpp), misbehave (what the scripted rules do to the answer,
// host_misbehave.cpp) and frame (the reply on the wire, host_frame.cpp).
// host.cpp holds the steps together and writes the log line; host_script.cpp
// takes the script and control commands.
#pragma once

#include <cstddef>
#include <istream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "iso_codec.h"

namespace hostsim {

struct WorkingKeys {
  std::string mac, pin, data;  // 16 bytes each, clear
};

struct Profile {
  std::string tid = "12345678";
  std::string mid = "000000000012345";
  std::string name = "فروشگاه نمونه";       // tag 50
  std::string psp = "شاپرک";                // tag 62
  std::string line2 = "تهران";              // tag 59
  std::string callcenter = "021-00000000";  // tag 61
  std::string cardreader = "1";             // tag 79
  std::vector<std::string> sheba;           // 26-character accounts, tag 33
  int sheba_active = 1;                     // 1-based; 0 none
  std::string balance = "000012345678";
};

// One scripted rule: the requests it matches and what it does to the reply.
struct Rule {
  std::string mti, proc, req;  // empty matches every value
  int occurrence = 0;          // 0 every match, else only the nth
  int seen = 0;
  std::string code;  // forced field 39 ("" answers as the host would)
  bool no_reply = false, close_mid = false, garbage = false, bad_mac = false, no_mac = false;
  bool wrong_mti = false, wrong_stan = false, no39 = false, secondary = false;
  bool overlong = false, bad_length = false, no37 = false, no54 = false, short_key = false;
  bool echo_card = false;  // the request's fields 2, 35 and 52 back in the reply
  std::string datetime;    // MMDDhhmmss for fields 13 and 12
  int delay_ms = 0;
  std::map<std::string, std::string> tags;  // reply field-48 tags set or replaced
  std::map<int, std::string> fields;        // reply fields set or replaced
  std::string text;                         // the rule as written, for the log
};

struct Outcome {
  std::string wire;        // bytes to send (2-byte length, TPDU, message)
  bool send = true;        // false: no reply at all
  bool close_mid = false;  // send part of the reply, then close the connection
  int delay_ms = 0;
  std::string log_line;  // one JSON object, no newline
};

struct Exchange;  // one request on its way through the host (host_parts.h)

class Host {
 public:
  Host(std::string master_key, std::string master_pin_key);

  // Script and control commands, one per line (see Tools/hostsim/README.md). Returns "" or an
  // error text.
  std::string Command(const std::string& line);
  // Handles one request frame as received after its 2-byte length.
  Outcome Handle(const std::string& frame);

  Profile& profile() { return profile_; }

 private:
  // One command of Command: its name, the words it takes (the name included)
  // and what it does. Outside that count of words the line is an unknown command.
  struct CommandRow {
    std::string_view name;
    size_t min_words, max_words;
    std::string (Host::*run)(const std::vector<std::string>& words, const std::string& line);
  };
  static const CommandRow kCommands[];
  std::string AddRule(const std::vector<std::string>& words, const std::string& line);
  std::string ClearRules(const std::vector<std::string>& words, const std::string& line);
  std::string SetProfile(const std::vector<std::string>& words, const std::string& line);
  std::string AddSheba(const std::vector<std::string>& words, const std::string& line);
  std::string AddCard(const std::vector<std::string>& words, const std::string& line);
  std::string FixKeys(const std::vector<std::string>& words, const std::string& line);

  // The request as the host reads it (host.cpp).
  Exchange Receive(const std::string& frame);
  Rule* MatchRule(const std::string& mti, const std::string& proc, const std::string& req);

  // Verify (host_verify.cpp): the MAC, the keys' holder, the PIN, the message type.
  void Verify(Exchange& x);
  void VerifyMac(Exchange& x);
  void NoteKeyHolder(const Exchange& x);
  void VerifyPin(Exchange& x);
  WorkingKeys KeysFor(const std::string& tid);
  std::string ExpectedPin(const std::string& pan) const;

  // Decide (host_decide.cpp): one row per request code, naming the message type
  // it comes in and what the host answers.
  struct Answer {
    std::string_view req;  // request code; "" any other code in that message type
    std::string_view mti;
    void (Host::*answer)(Exchange& x, Message& rep);  // nullptr: the approval alone
  };
  static const Answer kAnswers[];
  Message Decide(Exchange& x);
  void ReplyFields(const Exchange& x, Message& rep) const;
  void Approve(Exchange& x, Message& rep);
  void SellVoucher(Exchange& x, Message& rep);
  void Reverse(Exchange& x, Message& rep);
  void Advise(Exchange& x, Message& rep);
  void IssueKeys(Exchange& x, Message& rep);
  void SendParameters(Exchange& x, Message& rep);
  void SendShebaList(Exchange& x, Message& rep);
  void ChooseSheba(Exchange& x, Message& rep);

  std::mutex mu_;
  std::string master_, master_pin_;
  Profile profile_;
  std::map<std::string, WorkingKeys> keys_;  // per TID
  std::string last_keyed_tid_;               // the terminal of the latest key injection
  bool fixed_keys_ = false;
  WorkingKeys fixed_;
  std::map<std::string, std::string> cards_;  // PAN -> PIN
  std::vector<Rule> rules_;
  struct LedgerEntry {
    std::string amount, rrn;
    bool reversed = false, confirmed = false;
  };
  std::map<std::string, LedgerEntry> ledger_;  // TID/STAN
  long rrn_counter_ = 0;
};

// Runs a script on the host: one command a line, as Command takes them (the
// --script file). "" when every line was taken, else "N: error" for the first
// line refused (line numbers from 1); the lines after it are not run.
std::string RunScript(Host& host, std::istream& in);
// Loads a 32-hex-digit key file; empty on failure.
std::string LoadHexKey(const std::string& path);
// Masks a PAN to its first six and last four digits.
std::string MaskPan(const std::string& pan);

}  // namespace hostsim
