// The simulated payment host (see host.h).
#include "host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "host_crypto.h"
#include "iran_system.h"
#include "request_codes.h"

namespace hostsim {
namespace {

// Blanks as Words splits on them (the C locale's white space), so that a line
// with no word trims to nothing.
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

std::string JsonString(const std::string& s) {
  std::string out = "\"";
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

// "A*255" stands for 255 'A's; anything else is taken as written.
std::string ExpandValue(const std::string& v) {
  size_t star = v.rfind('*');
  if (star == 1 && star + 1 < v.size()) {
    int n = std::atoi(v.c_str() + 2);
    if (n > 0 && n <= 999) return std::string(size_t(n), v[0]);
  }
  return v;
}

}  // namespace

std::string RunScript(Host& host, std::istream& in) {
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::string err = host.Command(line);
    if (!err.empty()) return std::to_string(n) + ": " + err;
  }
  return {};
}

std::string LoadHexKey(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  in >> text;
  auto bytes = FromHex(text);
  Wipe(text);
  if (!bytes || bytes->size() != 16) return {};
  return *bytes;
}

std::string MaskPan(const std::string& pan) {
  if (pan.size() < 10) return std::string(pan.size(), '*');
  return pan.substr(0, 6) + std::string(pan.size() - 10, '*') + pan.substr(pan.size() - 4);
}

Host::Host(std::string master_key, std::string master_pin_key)
    : master_(std::move(master_key)), master_pin_(std::move(master_pin_key)) {
  profile_.sheba = {"IR820540102680020817909002", "IR062960000000100324200001",
                    "IR550170000000110658423007"};
  cards_["5894631234567890"] = "1234";
}

WorkingKeys Host::KeysFor(const std::string& tid) {
  if (fixed_keys_) return fixed_;
  auto it = keys_.find(tid);
  if (it != keys_.end()) return it->second;
  // Derived from the master key and the terminal identifier, so that a restarted
  // simulator still knows the keys it issued to a terminal.
  auto derive = [&](char kind) {
    std::string seed(16, '\0');
    for (size_t i = 0; i < 16; ++i) seed[i] = char(i < tid.size() ? tid[i] : 0x5A);
    seed[15] = kind;
    return TripleDesEcb(master_, seed, true);
  };
  WorkingKeys k{derive('M'), derive('P'), derive('D')};
  keys_[tid] = k;
  return k;
}

std::string Host::ExpectedPin(const std::string& pan) const {
  auto it = cards_.find(pan);
  return it == cards_.end() ? std::string("1234") : it->second;
}

Rule* Host::MatchRule(const std::string& mti, const std::string& proc, const std::string& req) {
  for (auto& r : rules_) {
    if ((!r.mti.empty() && r.mti != mti) || (!r.proc.empty() && r.proc != proc) ||
        (!r.req.empty() && r.req != req))
      continue;
    ++r.seen;
    if (r.occurrence == 0 || r.occurrence == r.seen) return &r;
  }
  return nullptr;
}

std::string Host::Command(const std::string& raw) {
  std::lock_guard<std::mutex> lock(mu_);
  std::string line = Trim(raw);
  if (line.empty() || line[0] == '#') return {};
  std::vector<std::string> w = Words(line);
  const std::string& cmd = w[0];
  auto rest = [&](size_t from) {
    size_t pos = 0;
    for (size_t i = 0; i < from && pos != std::string::npos; ++i) {
      pos = line.find_first_not_of(" \t", line.find_first_of(" \t", pos));
    }
    return pos == std::string::npos ? std::string() : line.substr(pos);
  };
  if (cmd == "on") {
    Rule r;
    r.text = line;
    for (size_t i = 1; i < w.size(); ++i) {
      const std::string& a = w[i];
      auto next = [&]() -> std::string { return i + 1 < w.size() ? w[++i] : std::string(); };
      if (a.rfind("mti=", 0) == 0) r.mti = a.substr(4);
      else if (a.rfind("proc=", 0) == 0) r.proc = a.substr(5);
      else if (a.rfind("req=", 0) == 0) r.req = a.substr(4);
      else if (a.rfind("n=", 0) == 0) r.occurrence = std::atoi(a.c_str() + 2);
      else if (a == "*" || a == "approve") {}
      else if (a == "decline") {
        r.code = next();
        if (r.code.size() != 2) return "decline needs a two-character code";
      } else if (a == "91") r.code = "91";
      else if (a == "noreply") r.no_reply = true;
      else if (a == "close") r.close_mid = true;
      else if (a == "garbage") r.garbage = true;
      else if (a == "badmac") r.bad_mac = true;
      else if (a == "nomac") r.no_mac = true;
      else if (a == "wrongmti") r.wrong_mti = true;
      else if (a == "wrongstan") r.wrong_stan = true;
      else if (a == "no39") r.no39 = true;
      else if (a == "secondary") r.secondary = true;
      else if (a == "overlong") r.overlong = true;
      else if (a == "badlength") r.bad_length = true;
      else if (a == "no37") r.no37 = true;
      else if (a == "shortkey") r.short_key = true;
      else if (a == "datetime") {
        r.datetime = next();
        if (!AllDigits(r.datetime, 10)) return "datetime needs MMDDhhmmss";
      } else if (a == "delay") {
        r.delay_ms = std::atoi(next().c_str());
      } else if (a == "tag") {
        std::string tag = next();
        std::string value = next();
        if (tag.size() != 2) return "tag needs a two-character tag";
        r.tags[tag] = ExpandValue(value);
      } else {
        return "unknown word in rule: " + a;
      }
    }
    rules_.push_back(r);
    return {};
  }
  if (cmd == "clear") {
    rules_.clear();
    return {};
  }
  if (cmd == "profile" && w.size() >= 2) {
    std::string v = rest(2);
    const std::string& key = w[1];
    if (key == "tid") profile_.tid = v;
    else if (key == "mid") profile_.mid = v;
    else if (key == "name") profile_.name = v;
    else if (key == "psp") profile_.psp = v;
    else if (key == "line2") profile_.line2 = v;
    else if (key == "callcenter") profile_.callcenter = v;
    else if (key == "cardreader") profile_.cardreader = v;
    else if (key == "balance" && AllDigits(v, 12)) profile_.balance = v;
    else return "unknown profile key or bad value: " + key;
    return {};
  }
  if (cmd == "sheba" && w.size() >= 2) {
    if (w[1] == "clear") {
      profile_.sheba.clear();
      profile_.sheba_active = 0;
      return {};
    }
    if (w[1].size() != 26) return "a Sheba account has 26 characters";
    if (profile_.sheba.size() >= 6) return "at most 6 Sheba accounts";
    profile_.sheba.push_back(w[1]);
    if (w.size() >= 3 && w[2] == "active") profile_.sheba_active = int(profile_.sheba.size());
    return {};
  }
  if (cmd == "card" && w.size() == 3) {
    cards_[w[1]] = w[2];
    return {};
  }
  if (cmd == "keys" && w.size() == 4) {
    auto m = FromHex(w[1]), p = FromHex(w[2]), d = FromHex(w[3]);
    if (!m || !p || !d || m->size() != 16 || p->size() != 16 || d->size() != 16)
      return "keys needs three keys of 32 hex digits";
    fixed_ = {*m, *p, *d};
    fixed_keys_ = true;
    return {};
  }
  return "unknown command: " + cmd;
}

Outcome Host::Handle(const std::string& frame) {
  std::lock_guard<std::mutex> lock(mu_);
  Outcome out;
  std::ostringstream log;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  log << "{\"time\":" << JsonString(stamp);

  std::string tpdu = frame.substr(0, 5);
  ParseResult parsed;
  if (frame.size() < 5) {
    parsed.error = ParseError::Truncated;
  } else {
    parsed = Parse(reinterpret_cast<const uint8_t*>(frame.data()) + 5, frame.size() - 5);
  }
  const Message& req = parsed.message;
  std::string mti = req.mti;
  std::string proc = req.Get(3);
  std::string f62 = req.Get(62);
  std::string reqcode = f62.size() >= 5 && f62.compare(0, 2, "14") == 0 ? f62.substr(2, 3) : "";
  std::string f48 = req.Get(48);
  std::string tid = Trim(req.Get(41));
  bool legacy995 = reqcode == kReqParameters && FindTlv(f48, "01").value_or("") == "02";
  if (reqcode == kReqParameters) tid = profile_.tid;

  log << ",\"mti\":" << JsonString(mti) << ",\"proc\":" << JsonString(proc)
      << ",\"req\":" << JsonString(reqcode) << ",\"stan\":" << JsonString(req.Get(11))
      << ",\"tid\":" << JsonString(req.Get(41)) << ",\"amount\":" << JsonString(req.Get(4))
      << ",\"pan\":" << JsonString(MaskPan(req.Get(2))) << ",\"f48\":" << JsonString(f48);

  std::string code;
  std::string mac_key_name = "none";
  std::string mac_key;
  bool mac_ok = false;
  int pin_ok = -1;  // -1 no PIN block
  if (parsed.error != ParseError::None) {
    code = "30";
    log << ",\"error\":" << JsonString(ParseErrorName(parsed.error)) << ",\"field\":" << parsed.field;
  } else {
    if (reqcode == kReqKeyInjection || legacy995) {
      mac_key = master_;
      mac_key_name = "MasterKey";
    } else {
      mac_key = KeysFor(tid).mac;
      mac_key_name = "SEC_M";
    }
    if (req.Has(64)) {
      std::string body = frame.substr(5, parsed.mac_offset);
      mac_ok = RetailMac(mac_key, body) == req.Get(64);
      // A parameter download carries no terminal identifier: besides the
      // profile's, try the keys issued to every terminal seen so far.
      for (auto it = keys_.begin(); !mac_ok && reqcode == kReqParameters && !legacy995 && it != keys_.end(); ++it) {
        if (RetailMac(it->second.mac, body) == req.Get(64)) {
          mac_ok = true;
          mac_key = it->second.mac;
          tid = it->first;
        }
      }
    }
    // A parameter download hands the terminal the profile's identifier: from then
    // on the keys it holds are found under that identifier.
    if (reqcode == kReqParameters && mac_ok) {
      std::string holder = legacy995 ? last_keyed_tid_ : tid;
      if (!holder.empty() && holder != profile_.tid) keys_[profile_.tid] = KeysFor(holder);
    }
    if (reqcode == kReqKeyInjection) last_keyed_tid_ = tid;
    if (!mac_ok) code = "63";
    if (code.empty() && req.Has(52)) {
      std::string pan = req.Get(2);
      if (pan.empty()) pan = req.Get(35).substr(0, req.Get(35).find('='));
      auto pin = DecodePinBlock(req.Get(52), KeysFor(tid).pin, pan);
      pin_ok = pin && *pin == ExpectedPin(pan) ? 1 : 0;
      if (pin) Wipe(*pin);
      if (!pin_ok) code = "55";
    }
    if (mti != "0100" && mti != "0200" && mti != "0220" && mti != "0420" && mti != "0800" && code.empty())
      code = "30";
  }
  log << ",\"mac_ok\":" << (mac_ok ? "true" : "false") << ",\"mac_key\":" << JsonString(mac_key_name)
      << ",\"pin_ok\":" << (pin_ok < 0 ? "null" : pin_ok ? "true" : "false");

  Rule* rule = parsed.error == ParseError::None ? MatchRule(mti, proc, reqcode) : nullptr;
  Rule none;
  const Rule& r = rule ? *rule : none;
  if (!r.code.empty()) code = r.code;

  // The natural decision and the data of the reply, by message kind.
  Message rep;
  std::string reply48;
  if (code.empty()) {
    code = "00";
    std::string key = tid + "/" + req.Get(11);
    if (mti == "0200" || mti == "0100") {
      char rrn[16];
      std::snprintf(rrn, sizeof rrn, "%06d%06ld", tm.tm_yday * 1000 + tm.tm_hour * 10 + tm.tm_min / 6,
                    ++rrn_counter_ % 1000000);
      if (!r.no37) rep.fields[37] = rrn;
      if (mti == "0200") ledger_[key] = {req.Get(4), rrn, false, false};
      if (mti == "0100") rep.fields[54] = "1001364C" + profile_.balance;
      if (reqcode == kReqVoucher) {
        reply48 = MakeTlv("70", "1234-5678-" + std::string(rrn).substr(6)) +
                  MakeTlv("71", std::string(rrn).substr(2, 10) + "4321");
      }
    } else if (mti == "0420") {
      auto it = ledger_.find(key);
      if (it != ledger_.end()) it->second.reversed = true;
      log << ",\"ledger\":" << JsonString(it == ledger_.end() ? "unknown" : "reversed");
    } else if (mti == "0220") {
      auto it = ledger_.find(key);
      const char* state = "unknown";
      if (it != ledger_.end() && it->second.reversed) {
        code = "25";
        state = "already reversed";
      } else if (it != ledger_.end()) {
        it->second.confirmed = true;
        state = "confirmed";
      }
      log << ",\"ledger\":" << JsonString(state);
    } else if (mti == "0800") {
      if (reqcode == kReqKeyInjection) {
        WorkingKeys k = KeysFor(tid);
        std::string hm = ToHex(TripleDesEcb(master_, k.mac, true));
        std::string hp = ToHex(TripleDesEcb(master_pin_, k.pin, true));
        std::string hd = ToHex(TripleDesEcb(master_, k.data, true));
        if (r.short_key) hp.resize(30);
        reply48 = MakeTlv("45", hm) + MakeTlv("46", hp) + MakeTlv("47", hd);
        Wipe(hm);
        Wipe(hp);
        Wipe(hd);
      } else if (reqcode == kReqParameters) {
        auto iran_hex = [](const std::string& utf8) {
          std::string b = Utf8ToIranSystem(utf8);
          return ToHex(b.substr(0, 127));
        };
        reply48 = MakeTlv("59", Utf8ToIranSystem(profile_.line2)) +
                  MakeTlv("50", iran_hex(profile_.name)) + MakeTlv("62", iran_hex(profile_.psp)) +
                  MakeTlv("61", profile_.callcenter) + MakeTlv("79", profile_.cardreader);
      } else if (reqcode == kReqShebaList) {
        std::string list;
        for (size_t i = 0; i < profile_.sheba.size(); ++i) {
          list += (int(i) + 1 == profile_.sheba_active ? "1" : "0") + profile_.sheba[i] +
                  std::string(14, ' ');
        }
        reply48 = MakeTlv("33", list);
      } else if (reqcode == kReqShebaUpdate) {
        std::string wanted = FindTlv(f48, "33").value_or("");
        code = "25";
        for (size_t i = 0; i < profile_.sheba.size(); ++i) {
          if (profile_.sheba[i] == wanted) {
            code = "00";
            profile_.sheba_active = int(i) + 1;
          }
        }
      }
    }
  }
  for (const auto& [tag, value] : r.tags) {
    // Replace a tag the reply carries, or append it.
    std::string rebuilt;
    bool replaced = false;
    size_t pos = 0;
    while (pos + 4 <= reply48.size()) {
      size_t len = std::strtoul(reply48.substr(pos + 2, 2).c_str(), nullptr, 16);
      std::string t2 = reply48.substr(pos, 2);
      std::string v2 = reply48.substr(pos + 4, len);
      if (t2 == tag) {
        v2 = value;
        replaced = true;
      }
      rebuilt += MakeTlv(t2, v2);
      pos += 4 + len;
    }
    if (!replaced) rebuilt += MakeTlv(tag, value);
    reply48 = rebuilt;
  }

  // Common reply fields.
  int mti_number = mti.size() == 4 && AllDigits(mti, 4) ? std::atoi(mti.c_str()) : 800;
  char reply_mti[8];
  std::snprintf(reply_mti, sizeof reply_mti, "%04d", r.wrong_mti ? mti_number : mti_number + 10);
  rep.mti = reply_mti;
  for (int n : {3, 4, 11, 24, 41})
    if (req.Has(n)) rep.fields[n] = req.Get(n);
  if (reqcode == kReqParameters) rep.fields[41] = profile_.tid;
  if (mti == "0800") rep.fields[42] = profile_.mid;
  // A malformed length needs a variable field: echo field 62 when the reply has none.
  if (r.bad_length && !rep.Has(48) && reply48.empty() && req.Has(62)) rep.fields[62] = req.Get(62);
  if (r.wrong_stan) {
    int stan = std::atoi(req.Get(11).c_str());
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06d", (stan + 1) % 1000000);
    rep.fields[11] = buf;
  }
  char date[8], clock[8];
  std::strftime(date, sizeof date, "%m%d", &tm);
  std::strftime(clock, sizeof clock, "%H%M%S", &tm);
  rep.fields[13] = r.datetime.empty() ? date : r.datetime.substr(0, 4);
  rep.fields[12] = r.datetime.empty() ? clock : r.datetime.substr(4, 6);
  if (!r.no39) rep.fields[39] = code;
  if (!reply48.empty()) rep.fields[48] = reply48.substr(0, 900);
  if (rep.fields.count(24) && rep.fields[24].size() != 2) rep.fields.erase(24);
  if (rep.fields.count(41)) rep.fields[41] = rep.fields[41].substr(0, 8);

  bool with_mac = !r.no_mac && !mac_key.empty();
  PackOptions opt;
  opt.secondary_bitmap = r.secondary;
  opt.bad_length_nibble = r.bad_length;
  std::string body = Pack(rep, with_mac, opt);
  if (body.empty()) {  // a value that does not fit: answer without the echoes
    Message bare;
    bare.mti = rep.mti;
    bare.fields[39] = "30";
    body = Pack(bare, false);
    with_mac = false;
  }
  if (with_mac) {
    std::string mac = RetailMac(mac_key, body);
    if (r.bad_mac) mac[0] = char(mac[0] ^ 0x01);
    body += mac;
  }
  std::string reply_tpdu = tpdu.size() == 5 ? tpdu : std::string("\x60\x00\x00\x00\x00", 5);
  if (reply_tpdu.size() == 5) std::swap_ranges(reply_tpdu.begin() + 1, reply_tpdu.begin() + 3, reply_tpdu.begin() + 3);
  std::string packet = reply_tpdu + body;
  if (r.garbage) {
    packet.assign(24, '\0');
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = char(0xA5 ^ (i * 37));
  }
  size_t prefix = packet.size() + (r.overlong ? 100 : 0);
  out.wire = std::string(1, char(prefix >> 8)) + std::string(1, char(prefix & 0xFF)) + packet;
  out.send = !r.no_reply;
  out.close_mid = r.close_mid;
  out.delay_ms = r.delay_ms;

  std::string behaviour = rule ? r.text : "default";
  log << ",\"rule\":" << JsonString(behaviour) << ",\"reply\":{\"mti\":" << JsonString(rep.mti)
      << ",\"code\":" << JsonString(r.no39 ? "" : code) << ",\"sent\":" << (out.send ? "true" : "false")
      << "}}";
  out.log_line = log.str();
  Wipe(mac_key);
  return out;
}

}  // namespace hostsim
