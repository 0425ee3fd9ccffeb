// Fuzz target: the host simulator's script and command parser (the --script
// file and the control socket's lines), then the host answering a key
// injection, a purchase under the keys it issued, and the request frame that
// may follow the script (after its first zero byte) under whatever rules the
// script set. A script either runs whole or names its first refused line, and
// every request gets one JSON log line and a framed reply.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <cstring>
#include <sstream>
#include <string>

#include "host.h"
#include "host_crypto.h"
#include "iso_codec.h"

namespace {

const std::string kMaster("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xFE\xDC\xBA\x98\x76\x54\x32\x10", 16);
const std::string kMasterPin("\x10\x32\x54\x76\x98\xBA\xDC\xFE\xEF\xCD\xAB\x89\x67\x45\x23\x01", 16);
const std::string kTpdu("\x60\x00\x03\x00\x00", 5);

std::string Framed(hostsim::Message m, const std::string& mac_key) {
  std::string body = hostsim::Pack(m, true);
  if (body.empty()) abort();
  return kTpdu + body + hostsim::RetailMac(mac_key, body);
}

void CheckOutcome(const hostsim::Outcome& o) {
  const std::string& log = o.log_line;
  if (log.rfind("{\"time\":", 0) != 0 || log.back() != '}' || log.find('\n') != std::string::npos) abort();
  if (o.wire.size() < 2) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string script = input.substr(0, nul);

  hostsim::Host host(kMaster, kMasterPin);
  std::istringstream in(script);
  const std::string err = hostsim::RunScript(host, in);
  if (!err.empty()) {
    // "N: why", N a line the script has.
    const long line = std::strtol(err.c_str(), nullptr, 10);
    if (line < 1 || err.find(": ") == std::string::npos) abort();
  }

  hostsim::Message keys;
  keys.mti = "0800";
  keys.fields[3] = "990000";
  keys.fields[11] = "000001";
  keys.fields[41] = "12345678";
  keys.fields[62] = "14996000097531864";
  hostsim::Outcome k = host.Handle(Framed(keys, kMaster));
  CheckOutcome(k);

  // The purchase is MAC'd with the MAC key the injection issued, when one came.
  std::string mac_key(16, '\0');
  if (k.wire.size() > 7) {
    hostsim::ParseResult r = hostsim::Parse(reinterpret_cast<const uint8_t*>(k.wire.data()) + 7, k.wire.size() - 7);
    auto m = hostsim::FromHex(hostsim::FindTlv(r.message.Get(48), "45").value_or(""));
    if (r.error == hostsim::ParseError::None && m && m->size() == 16)
      mac_key = hostsim::TripleDesEcb(kMaster, *m, false);
  }
  hostsim::Message buy;
  buy.mti = "0200";
  buy.fields[2] = "5894631234567890";
  buy.fields[3] = "000000";
  buy.fields[4] = "000000050000";
  buy.fields[11] = "000002";
  buy.fields[41] = "12345678";
  buy.fields[62] = "14200000097531864";
  CheckOutcome(host.Handle(Framed(buy, mac_key)));
  hostsim::Wipe(mac_key);

  if (nul != std::string::npos) CheckOutcome(host.Handle(input.substr(nul + 1)));
  return 0;
}
