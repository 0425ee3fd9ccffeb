// Misbehave: the scripted rules. The words a rule may hold are one table; each
// row's action sets the rule, and what the rule then does to a reply is done
// here too: to the message (Misbehave), on the wire (WireFaultsOf, written by
// Frame) and to its delivery (Deliver). A new action is a row, its field in
// Rule (host.h) and its effect below.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host.h"
#include "host_parts.h"

namespace hostsim {
namespace {

using RuleArgs = std::vector<std::string>;

struct RuleWord {
  std::string_view word;  // ending in '=': a word "key=value", its value the one argument
  int arity;              // the words after it that it takes ("" for those missing)
  std::string (*apply)(Rule& r, const RuleArgs& args);
};

template <bool Rule::*flag>
std::string Set(Rule& r, const RuleArgs&) {
  r.*flag = true;
  return {};
}

template <std::string Rule::*selector>
std::string Select(Rule& r, const RuleArgs& args) {
  r.*selector = args[0];
  return {};
}

std::string Nothing(Rule&, const RuleArgs&) { return {}; }

std::string Occurrence(Rule& r, const RuleArgs& args) {
  r.occurrence = std::atoi(args[0].c_str());
  return {};
}

std::string Decline(Rule& r, const RuleArgs& args) {
  r.code = args[0];
  return r.code.size() == 2 ? "" : "decline needs a two-character code";
}

std::string Code91(Rule& r, const RuleArgs&) {
  r.code = "91";
  return {};
}

std::string DateTime(Rule& r, const RuleArgs& args) {
  r.datetime = args[0];
  return AllDigits(r.datetime, 10) ? "" : "datetime needs MMDDhhmmss";
}

std::string Delay(Rule& r, const RuleArgs& args) {
  r.delay_ms = std::atoi(args[0].c_str());
  return {};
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

std::string Tag(Rule& r, const RuleArgs& args) {
  if (args[0].size() != 2) return "tag needs a two-character tag";
  r.tags[args[0]] = ExpandValue(args[1]);
  return {};
}

// A reply field the wire format has, with a value that fits it: at most its
// length, digits only in a numeric field, the whole length of a fixed binary one.
std::string Field(Rule& r, const RuleArgs& args) {
  const std::string& number = args[0];
  if (number.empty() || !AllDigits(number, number.size()) || number.size() > 2) return "field needs a field number";
  const FieldDef* def = FindField(std::atoi(number.c_str()));
  if (!def || def->number == 39) return "field " + number + " cannot be set";
  std::string value = ExpandValue(args[1]);
  if (value.empty() || int(value.size()) > def->max)
    return "field " + number + " needs 1 to " + std::to_string(def->max) + " characters";
  if (def->type == FieldType::Numeric && !AllDigits(value, value.size())) return "field " + number + " takes digits";
  if (def->type == FieldType::Raw && def->format == LengthFormat::Fixed && int(value.size()) != def->max)
    return "field " + number + " takes " + std::to_string(def->max) + " bytes";
  r.fields[def->number] = value;
  return {};
}

const RuleWord kRuleWords[] = {
    {"mti=", 0, Select<&Rule::mti>},    // matches this message type only
    {"proc=", 0, Select<&Rule::proc>},  // this processing code only
    {"req=", 0, Select<&Rule::req>},    // this request code only
    {"n=", 0, Occurrence},              // the nth matching request only
    {"*", 0, Nothing},                  // answer as the host would
    {"approve", 0, Nothing},
    {"decline", 1, Decline},  // field 39 forced to CODE
    {"91", 0, Code91},
    {"noreply", 0, Set<&Rule::no_reply>},
    {"close", 0, Set<&Rule::close_mid>},  // half the reply, then close
    {"garbage", 0, Set<&Rule::garbage>},
    {"badmac", 0, Set<&Rule::bad_mac>},
    {"nomac", 0, Set<&Rule::no_mac>},
    {"wrongmti", 0, Set<&Rule::wrong_mti>},    // the request's message type
    {"wrongstan", 0, Set<&Rule::wrong_stan>},  // the request's trace + 1
    {"no39", 0, Set<&Rule::no39>},
    {"secondary", 0, Set<&Rule::secondary>},   // a secondary bitmap
    {"overlong", 0, Set<&Rule::overlong>},     // a length prefix 100 bytes too long
    {"badlength", 0, Set<&Rule::bad_length>},  // a 9F length nibble
    {"no37", 0, Set<&Rule::no37>},
    {"no54", 0, Set<&Rule::no54>},           // a balance reply without its balance
    {"shortkey", 0, Set<&Rule::short_key>},  // a 30-digit tag 46
    {"echocard", 0, Set<&Rule::echo_card>},  // the request's card data back (fields 2, 35, 52)
    {"datetime", 1, DateTime},               // MMDDhhmmss for fields 13 and 12
    {"delay", 1, Delay},                     // MS before the reply
    {"tag", 2, Tag},                         // TT VALUE in the reply's field 48
    {"field", 2, Field},                     // N VALUE: the reply's field N
};

const RuleWord* FindRuleWord(const std::string& w) {
  for (const RuleWord& row : kRuleWords) {
    bool selector = row.word.back() == '=';
    if (selector ? w.compare(0, row.word.size(), row.word) == 0 : w == row.word) return &row;
  }
  return nullptr;
}

// Replaces a tag of the field-48 list, or appends it.
std::string SetTag(const std::string& list, const std::string& tag, const std::string& value) {
  std::string rebuilt;
  bool replaced = false;
  size_t pos = 0;
  while (pos + 4 <= list.size()) {
    size_t len = std::strtoul(list.substr(pos + 2, 2).c_str(), nullptr, 16);
    std::string t2 = list.substr(pos, 2);
    std::string v2 = list.substr(pos + 4, len);
    if (t2 == tag) {
      v2 = value;
      replaced = true;
    }
    rebuilt += MakeTlv(t2, v2);
    pos += 4 + len;
  }
  if (!replaced) rebuilt += MakeTlv(tag, value);
  return rebuilt;
}

}  // namespace

std::string ParseRule(const std::vector<std::string>& words, Rule& r) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const RuleWord* row = FindRuleWord(w);
    if (!row) return "unknown word in rule: " + w;
    RuleArgs args;
    if (row->word.back() == '=') args.push_back(w.substr(row->word.size()));
    for (int k = 0; k < row->arity; ++k) args.push_back(i + 1 < words.size() ? words[++i] : std::string());
    std::string err = row->apply(r, args);
    if (!err.empty()) return err;
  }
  return {};
}

void Misbehave(const Rule& r, const Message& request, Message& rep) {
  if (r.short_key && rep.Has(48)) {
    // Tag 46 (the PIN key) cut to 30 hex digits.
    auto pin_key = FindTlv(rep.fields[48], "46");
    if (pin_key) rep.fields[48] = SetTag(rep.fields[48], "46", pin_key->substr(0, 30));
  }
  for (const auto& [tag, value] : r.tags) rep.fields[48] = SetTag(rep.Get(48), tag, value);
  if (r.no37) rep.fields.erase(37);
  if (r.no54) rep.fields.erase(54);
  if (r.wrong_mti) rep.mti = MtiText(MtiNumber(request.mti));
  // A malformed length needs a variable field: echo field 62 when the reply has none.
  if (r.bad_length && !rep.Has(48) && request.Has(62)) rep.fields[62] = request.Get(62);
  if (r.wrong_stan) {
    int stan = std::atoi(request.Get(11).c_str());
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06d", (stan + 1) % 1000000);
    rep.fields[11] = buf;
  }
  if (!r.datetime.empty()) {
    rep.fields[13] = r.datetime.substr(0, 4);
    rep.fields[12] = r.datetime.substr(4, 6);
  }
  for (const auto& [number, value] : r.fields) rep.fields[number] = value;
  if (r.no39) rep.fields.erase(39);
  // Hosts that echo the card data: card number, track 2, PIN block.
  if (r.echo_card)
    for (int n : {2, 35, 52})
      if (request.Has(n)) rep.fields[n] = request.Get(n);
}

WireFaults WireFaultsOf(const Rule& r) {
  WireFaults f;
  f.no_mac = r.no_mac;
  f.bad_mac = r.bad_mac;
  f.secondary = r.secondary;
  f.bad_length = r.bad_length;
  f.garbage = r.garbage;
  f.overlong = r.overlong;
  return f;
}

void Deliver(const Rule& r, Outcome& out) {
  out.send = !r.no_reply;
  out.close_mid = r.close_mid;
  out.delay_ms = r.delay_ms;
}

}  // namespace hostsim
