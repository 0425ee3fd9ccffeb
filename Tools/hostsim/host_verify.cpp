// Verify: the checks a request passes before the host answers it. A request
// that does not parse gets "30", a wrong MAC "63", a wrong PIN "55", a message
// type the host does not serve "30".
#include "host.h"
#include "host_crypto.h"
#include "host_parts.h"
#include "request_codes.h"

namespace hostsim {
namespace {

bool Served(const std::string& mti) {
  return mti == "0100" || mti == "0200" || mti == "0220" || mti == "0420" || mti == "0800";
}

}  // namespace

void Host::Verify(Exchange& x) {
  if (!x.readable()) {
    x.code = "30";
    return;
  }
  VerifyMac(x);
  NoteKeyHolder(x);
  if (!x.mac_ok) x.code = "63";
  if (x.code.empty() && x.request().Has(52)) VerifyPin(x);
  if (!Served(x.mti) && x.code.empty()) x.code = "30";
}

// Key injection (and the earlier release's parameter download) is MACed under
// the master key, everything else under the terminal's MAC key; the reply's MAC
// is made under the same key.
void Host::VerifyMac(Exchange& x) {
  if (x.req == kReqKeyInjection || x.legacy995) {
    x.mac_key = master_;
    x.mac_key_name = "MasterKey";
  } else {
    x.mac_key = KeysFor(x.tid).mac;
    x.mac_key_name = "SEC_M";
  }
  const Message& req = x.request();
  if (!req.Has(64)) return;
  x.mac_ok = RetailMac(x.mac_key, x.mac_data) == req.Get(64);
  // A parameter download carries no terminal identifier: besides the
  // profile's, try the keys issued to every terminal seen so far.
  if (x.req != kReqParameters || x.legacy995) return;
  for (auto it = keys_.begin(); !x.mac_ok && it != keys_.end(); ++it) {
    if (RetailMac(it->second.mac, x.mac_data) == req.Get(64)) {
      x.mac_ok = true;
      x.mac_key = it->second.mac;
      x.tid = it->first;
    }
  }
}

// A parameter download hands the terminal the profile's identifier: from then
// on the keys it holds are found under that identifier.
void Host::NoteKeyHolder(const Exchange& x) {
  if (x.req == kReqParameters && x.mac_ok) {
    std::string holder = x.legacy995 ? last_keyed_tid_ : x.tid;
    if (!holder.empty() && holder != profile_.tid) keys_[profile_.tid] = KeysFor(holder);
  }
  if (x.req == kReqKeyInjection) last_keyed_tid_ = x.tid;
}

// The PIN block under the terminal's PIN key, against the card's PIN.
void Host::VerifyPin(Exchange& x) {
  const Message& req = x.request();
  std::string pan = req.Get(2);
  if (pan.empty()) pan = req.Get(35).substr(0, req.Get(35).find('='));
  auto pin = DecodePinBlock(req.Get(52), KeysFor(x.tid).pin, pan);
  x.pin_ok = pin && *pin == ExpectedPin(pan) ? 1 : 0;
  if (pin) Wipe(*pin);
  if (!x.pin_ok) x.code = "55";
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

}  // namespace hostsim
