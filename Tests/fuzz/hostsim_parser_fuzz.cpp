// The host simulator's message parser and TLV reader on arbitrary bytes: no
// read past the input, and whatever parses packs again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "iso_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hostsim::ParseResult r = hostsim::Parse(data, size);
  if (r.error == hostsim::ParseError::None) {
    hostsim::Message m = r.message;
    bool with_mac = m.fields.erase(64) != 0;
    hostsim::Pack(m, with_mac);
    const std::string f48 = m.Get(48);
    for (const char* tag : {"01", "33", "45", "70", "71"}) hostsim::FindTlv(f48, tag);
  }
  hostsim::FindTlv(std::string(reinterpret_cast<const char*>(data), size), "33");
  return 0;
}
