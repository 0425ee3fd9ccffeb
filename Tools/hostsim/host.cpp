// The simulated payment host (see host.h): one request through verify, decide,
// misbehave and frame, and its log line.
#include "host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "host_crypto.h"
#include "host_parts.h"
#include "request_codes.h"

namespace hostsim {
namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 up compare and print as 80 to ff instead of as negative
  // numbers.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(char(c));
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out.push_back(char(c));
    }
  }
  return out + "\"";
}

std::tm LocalNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The request code: the three digits after "14" at the start of field 62.
std::string RequestCode(const std::string& f62) {
  return f62.size() >= 5 && f62.compare(0, 2, "14") == 0 ? f62.substr(2, 3) : "";
}

// One JSON object: the request (never its card data, PIN block or keys), what
// the checks found, the ledger, the rule that applied and the reply.
std::string LogLine(const Exchange& x, const Rule* rule, const Message& rep, const Outcome& out) {
  const Message& req = x.request();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &x.now);
  std::ostringstream log;
  log << "{\"time\":" << JsonString(stamp);
  log << ",\"mti\":" << JsonString(x.mti) << ",\"proc\":" << JsonString(x.proc) << ",\"req\":" << JsonString(x.req)
      << ",\"stan\":" << JsonString(req.Get(11)) << ",\"tid\":" << JsonString(req.Get(41))
      << ",\"amount\":" << JsonString(req.Get(4)) << ",\"pan\":" << JsonString(MaskPan(req.Get(2)))
      << ",\"f48\":" << JsonString(x.f48);
  if (!x.readable())
    log << ",\"error\":" << JsonString(ParseErrorName(x.parsed.error)) << ",\"field\":" << x.parsed.field;
  log << ",\"mac_ok\":" << (x.mac_ok ? "true" : "false") << ",\"mac_key\":" << JsonString(x.mac_key_name)
      << ",\"pin_ok\":"
      << (x.pin_ok < 0 ? "null"
          : x.pin_ok   ? "true"
                       : "false");
  if (!x.ledger.empty()) log << ",\"ledger\":" << JsonString(x.ledger);
  // With no39 the log shows an empty code, although x.code still holds the one decided.
  bool no39 = rule && rule->no39;
  log << ",\"rule\":" << JsonString(rule ? rule->text : "default") << ",\"reply\":{\"mti\":" << JsonString(rep.mti)
      << ",\"code\":" << JsonString(no39 ? "" : x.code) << ",\"sent\":" << (out.send ? "true" : "false") << "}}";
  return log.str();
}

}  // namespace

std::string LoadHexKey(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  in >> text;
  // The extraction stops at white space, so a trailing newline does no harm; a file that can't be
  // opened leaves the text empty and fails the size check.
  auto bytes = FromHex(text);
  Wipe(text);
  if (!bytes || bytes->size() != 16) return {};
  return *bytes;
}

std::string MaskPan(const std::string& pan) {
  // Also keeps size() - 10 below from wrapping round. A 16-digit PAN shows 6 digits, 6 stars and 4
  // digits.
  if (pan.size() < 10) return std::string(pan.size(), '*');
  return pan.substr(0, 6) + std::string(pan.size() - 10, '*') + pan.substr(pan.size() - 4);
}

Host::Host(std::string master_key, std::string master_pin_key)
    : master_(std::move(master_key)), master_pin_(std::move(master_pin_key)) {
  // The first account starts as the active one, since sheba_active is 1-based and defaults to 1.
  profile_.sheba = {"IR820540102680020817909002", "IR062960000000100324200001", "IR620170000000110658423007"};
  cards_["5894631234567890"] = "1234";
}

Outcome Host::Handle(const std::string& frame) {
  // Held for the whole request: rule counts, ledger and profile are shared between calls, and the
  // rule pointer below points into rules_.
  std::lock_guard<std::mutex> lock(mu_);
  Exchange x = Receive(frame);
  Verify(x);
  Rule* rule = x.readable() ? MatchRule(x.mti, x.proc, x.req) : nullptr;
  // Stands in when no rule applies, so the later steps need no null test; rule itself stays null,
  // which the log shows as "default".
  Rule none;
  const Rule& r = rule ? *rule : none;
  // Replaces whatever Verify set. A code set here makes Decide skip its answer row, so a purchase
  // forced to "51" never enters the ledger.
  if (!r.code.empty()) x.code = r.code;
  Message rep = Decide(x);
  Misbehave(r, x.request(), rep);
  Outcome out;
  out.wire = Frame(x.tpdu, rep, x.mac_key, WireFaultsOf(r));
  Deliver(r, out);
  // Comes after Deliver because it records out.send.
  out.log_line = LogLine(x, rule, rep, out);
  // Only now, as Frame needs the key for the reply's MAC.
  Wipe(x.mac_key);
  return out;
}

Exchange Host::Receive(const std::string& frame) {
  Exchange x;
  // Read once, so that the log stamp, fields 12 and 13 and the reference number agree.
  x.now = LocalNow();
  ReadFrame(frame, x);
  const Message& req = x.request();
  x.mti = req.mti;
  x.proc = req.Get(3);
  x.req = RequestCode(req.Get(62));
  x.f48 = req.Get(48);
  // Part of the ledger key: padded and unpadded forms must find the same entry.
  x.tid = Trim(req.Get(41));
  x.legacy995 = x.req == kReqParameters && FindTlv(x.f48, "01").value_or("") == "02";
  // A parameter download carries no terminal identifier: it is the profile's.
  if (x.req == kReqParameters) x.tid = profile_.tid;
  return x;
}

Rule* Host::MatchRule(const std::string& mti, const std::string& proc, const std::string& req) {
  for (auto& r : rules_) {
    if ((!r.mti.empty() && r.mti != mti) || (!r.proc.empty() && r.proc != proc) || (!r.req.empty() && r.req != req))
      continue;
    // Counted even when the rule does not fire: with occurrence 2 the first match passes on to
    // later rules, the second returns this one, the third passes again. Rules behind the one
    // returned are not counted.
    ++r.seen;
    if (r.occurrence == 0 || r.occurrence == r.seen) return &r;
  }
  return nullptr;
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(blanks), e = s.find_last_not_of(blanks);
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool AllDigits(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Anything but four digits counts as 800, so its reply is "0810".
int MtiNumber(const std::string& mti) { return mti.size() == 4 && AllDigits(mti, 4) ? std::atoi(mti.c_str()) : 800; }

// Restores the leading zero: 200 + 10 gives "0210".
std::string MtiText(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

}  // namespace hostsim
