// What the host's steps (host.h) pass each other: the exchange of one request,
// the steps that need none of the host's state (misbehave, frame) and the small
// text helpers they share. Private to the host's files.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "host.h"
#include "iso_codec.h"

namespace hostsim {

// One request on its way through the host, from its frame to the reply.
struct Exchange {
  std::tm now{};           // the host's clock when the request came
  std::string tpdu;        // as received (shorter when the frame was)
  ParseResult parsed;      // the request's message
  std::string mac_data;    // the bytes its MAC covers, when it carries one
  std::string mti, proc;   // fields 0 and 3
  std::string req;         // the request code of field 62 ("" when it has none)
  std::string f48;         // field 48 as received
  std::string tid;         // the terminal the request is for (its keys' owner)
  bool legacy995 = false;  // a parameter download of the earlier release (tag 01 "02")

  // Filled by verify, then decide.
  std::string code;                   // field 39 of the reply; "" until decided
  std::string mac_key;                // the key of the reply's MAC ("" none)
  std::string mac_key_name = "none";  // for the log: "MasterKey" or "SEC_M"
  bool mac_ok = false;
  int pin_ok = -1;     // -1 no PIN block, else 0 or 1
  std::string ledger;  // what the reply did to the ledger, for the log

  const Message& request() const { return parsed.message; }
  bool readable() const { return parsed.error == ParseError::None; }
};

// --- Misbehave (host_misbehave.cpp) ---

// Reads the words of a rule (those after "on") into r: "" or why the rule is refused.
std::string ParseRule(const std::vector<std::string>& words, Rule& r);
// What the rule does to the reply message, once the host has answered.
void Misbehave(const Rule& r, const Message& request, Message& rep);

// The faults a rule puts on the wire, written by Frame.
struct WireFaults {
  bool no_mac = false;      // no field 64
  bool bad_mac = false;     // a MAC with one bit flipped
  bool secondary = false;   // a secondary bitmap
  bool bad_length = false;  // a 9F length nibble in the first variable field
  bool garbage = false;     // 24 bytes of noise in place of the packet
  bool overlong = false;    // a length prefix 100 bytes too long
};
WireFaults WireFaultsOf(const Rule& r);
// Whether and how the reply goes out: no reply, half of it then a close, a delay.
void Deliver(const Rule& r, Outcome& out);

// --- Frame (host_frame.cpp) ---

// Reads a request frame (as received after its 2-byte length) into x: the TPDU,
// the message and the bytes its MAC covers.
void ReadFrame(const std::string& frame, Exchange& x);
// The reply on the wire: the 2-byte length, the request's TPDU with its addresses
// swapped, the message cut to what its fields hold and, under mac_key (none when
// empty), its MAC; with the faults asked for.
std::string Frame(const std::string& request_tpdu, Message rep, const std::string& mac_key, const WireFaults& faults);

// --- Text ---

// Without the blanks at either end (the C locale's white space, as Words splits on).
std::string Trim(const std::string& s);
// The words of a line, split on white space.
std::vector<std::string> Words(const std::string& s);
// Whether s is exactly n decimal digits.
bool AllDigits(const std::string& s, size_t n);
// The message type as a number (800 when it is not four digits).
int MtiNumber(const std::string& mti);
// n as four digits: a message type.
std::string MtiText(int n);

}  // namespace hostsim
