// Frame: requests off the wire and replies onto it. A frame is the 2-byte
// big-endian length, the 5-byte TPDU and the ISO 8583 message; a reply's TPDU is
// the request's with its destination and source addresses swapped.
#include <algorithm>

#include "host.h"
#include "host_crypto.h"
#include "host_parts.h"

namespace hostsim {
namespace {

const size_t kTpduSize = 5;

// The fields cut to what the wire format holds.
void FitForWire(Message& rep) {
  if (rep.Has(48)) rep.fields[48] = rep.fields[48].substr(0, 900);
  if (rep.Has(24) && rep.fields[24].size() != 2) rep.fields.erase(24);
  if (rep.Has(41)) rep.fields[41] = rep.fields[41].substr(0, 8);
}

std::string ReplyTpdu(const std::string& request_tpdu) {
  std::string tpdu = request_tpdu.size() == kTpduSize ? request_tpdu : std::string("\x60\x00\x00\x00\x00", 5);
  std::swap_ranges(tpdu.begin() + 1, tpdu.begin() + 3, tpdu.begin() + 3);
  return tpdu;
}

// 24 bytes of noise.
std::string Garbage() {
  std::string packet(24, '\0');
  for (size_t i = 0; i < packet.size(); ++i) packet[i] = char(0xA5 ^ (i * 37));
  return packet;
}

}  // namespace

void ReadFrame(const std::string& frame, Exchange& x) {
  x.tpdu = frame.substr(0, kTpduSize);
  if (frame.size() < kTpduSize) {
    x.parsed.error = ParseError::Truncated;
    return;
  }
  x.parsed = Parse(reinterpret_cast<const uint8_t*>(frame.data()) + kTpduSize, frame.size() - kTpduSize);
  if (x.readable() && x.request().Has(64)) x.mac_data = frame.substr(kTpduSize, x.parsed.mac_offset);
}

std::string Frame(const std::string& request_tpdu, Message rep, const std::string& mac_key, const WireFaults& faults) {
  FitForWire(rep);
  bool with_mac = !faults.no_mac && !mac_key.empty();
  PackOptions opt;
  opt.secondary_bitmap = faults.secondary;
  opt.bad_length_nibble = faults.bad_length;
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
    if (faults.bad_mac) mac[0] = char(mac[0] ^ 0x01);
    body += mac;
  }
  std::string packet = faults.garbage ? Garbage() : ReplyTpdu(request_tpdu) + body;
  size_t prefix = packet.size() + (faults.overlong ? 100 : 0);
  return std::string(1, char(prefix >> 8)) + std::string(1, char(prefix & 0xFF)) + packet;
}

}  // namespace hostsim
