// Two-key triple DES and the retail MAC on OpenSSL's DES: the tests' oracle for
// the terminal's and hostsim's own cryptography, sharing no code with either.
#pragma once

#include <string>

// Two-key triple DES (K1 || K2, 16 bytes), ECB, no padding: data a multiple of 8 bytes.
std::string OpenSslTripleDes(const std::string& key, const std::string& data, bool encrypt);
// ISO/IEC 9797-1 MAC algorithm 3 with padding method 1 under K1 || K2: 8 bytes.
std::string OpenSslRetailMac(const std::string& key, std::string data);
