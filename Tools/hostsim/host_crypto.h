// Host simulator's cryptography on OpenSSL: two-key triple DES (ECB), the
// retail MAC of ISO/IEC 9797-1 algorithm 3 with padding method 1, and reading
// an ISO 9564 format-0 PIN block.
#pragma once

#include <optional>
#include <string>

namespace hostsim {

// Two-key triple DES, ECB, no padding. key: 16 bytes; data: a multiple of 8 bytes.
std::string TripleDesEcb(const std::string& key, const std::string& data, bool encrypt);

// ISO/IEC 9797-1 algorithm 3, padding method 1 (zeros to a whole block), over data
// with the 16-byte key K1 || K2. Returns the 8-byte MAC.
std::string RetailMac(const std::string& key, const std::string& data);

// The PIN digits of an encrypted format-0 PIN block for this PAN, or nullopt when
// the block does not decode (bad format nibble, length or filler).
std::optional<std::string> DecodePinBlock(const std::string& block, const std::string& pin_key, const std::string& pan);

// Wipes a string that held a secret.
void Wipe(std::string& s);

}  // namespace hostsim
