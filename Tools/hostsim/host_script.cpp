// The script and control commands (one a line, see Tools/hostsim/README.md):
// one table of commands, each a small function; the words of a rule are read by
// ParseRule (host_misbehave.cpp).
#include "host.h"
#include "host_parts.h"

namespace hostsim {
namespace {

// The line from its word `from` on (words counted from 0, split on blanks and tabs).
std::string RestOfLine(const std::string& line, size_t from) {
  size_t pos = 0;
  for (size_t i = 0; i < from && pos != std::string::npos; ++i) {
    pos = line.find_first_not_of(" \t", line.find_first_of(" \t", pos));
  }
  return pos == std::string::npos ? std::string() : line.substr(pos);
}

// One key of the profile command: the profile's field, and whether a value fits it.
struct ProfileKey {
  std::string_view key;
  std::string Profile::*field;
  bool (*fits)(const std::string& value);  // nullptr: any value
};

const ProfileKey kProfileKeys[] = {
    {"tid", &Profile::tid, nullptr},
    {"mid", &Profile::mid, nullptr},
    {"name", &Profile::name, nullptr},
    {"psp", &Profile::psp, nullptr},
    {"line2", &Profile::line2, nullptr},
    {"callcenter", &Profile::callcenter, nullptr},
    {"cardreader", &Profile::cardreader, nullptr},
    {"balance", &Profile::balance, [](const std::string& v) { return AllDigits(v, 12); }},
};

const size_t kAnyCount = size_t(-1);

}  // namespace

const Host::CommandRow Host::kCommands[] = {
    {"on", 1, kAnyCount, &Host::AddRule},          // on [SELECTOR...] ACTION...
    {"clear", 1, kAnyCount, &Host::ClearRules},    // clear
    {"profile", 2, kAnyCount, &Host::SetProfile},  // profile KEY VALUE
    {"sheba", 2, kAnyCount, &Host::AddSheba},      // sheba clear | sheba ACCOUNT26 [active]
    {"card", 3, 3, &Host::AddCard},                // card PAN PIN
    {"keys", 4, 4, &Host::FixKeys},                // keys MAC PIN DATA
};

std::string Host::Command(const std::string& raw) {
  std::lock_guard<std::mutex> lock(mu_);
  std::string line = Trim(raw);
  if (line.empty() || line[0] == '#') return {};
  std::vector<std::string> words = Words(line);
  for (const CommandRow& c : kCommands) {
    if (words[0] != c.name) continue;
    if (words.size() < c.min_words || words.size() > c.max_words) break;
    return (this->*c.run)(words, line);
  }
  return "unknown command: " + words[0];
}

std::string RunScript(Host& host, std::istream& in) {
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::string err = host.Command(line);
    if (!err.empty()) return std::to_string(n) + ": " + err;
  }
  return {};
}

std::string Host::AddRule(const std::vector<std::string>& words, const std::string& line) {
  Rule r;
  r.text = line;
  std::string err = ParseRule(std::vector<std::string>(words.begin() + 1, words.end()), r);
  if (err.empty()) rules_.push_back(r);
  return err;
}

std::string Host::ClearRules(const std::vector<std::string>&, const std::string&) {
  rules_.clear();
  return {};
}

std::string Host::SetProfile(const std::vector<std::string>& words, const std::string& line) {
  std::string value = RestOfLine(line, 2);
  for (const ProfileKey& k : kProfileKeys) {
    if (words[1] != k.key) continue;
    if (k.fits && !k.fits(value)) break;
    profile_.*k.field = value;
    return {};
  }
  return "unknown profile key or bad value: " + words[1];
}

std::string Host::AddSheba(const std::vector<std::string>& words, const std::string&) {
  if (words[1] == "clear") {
    profile_.sheba.clear();
    profile_.sheba_active = 0;
    return {};
  }
  if (words[1].size() != 26) return "a Sheba account has 26 characters";
  if (profile_.sheba.size() >= 6) return "at most 6 Sheba accounts";
  profile_.sheba.push_back(words[1]);
  if (words.size() >= 3 && words[2] == "active") profile_.sheba_active = int(profile_.sheba.size());
  return {};
}

std::string Host::AddCard(const std::vector<std::string>& words, const std::string&) {
  cards_[words[1]] = words[2];
  return {};
}

std::string Host::FixKeys(const std::vector<std::string>& words, const std::string&) {
  auto m = FromHex(words[1]), p = FromHex(words[2]), d = FromHex(words[3]);
  if (!m || !p || !d || m->size() != 16 || p->size() != 16 || d->size() != 16)
    return "keys needs three keys of 32 hex digits";
  fixed_ = {*m, *p, *d};
  fixed_keys_ = true;
  return {};
}

}  // namespace hostsim
