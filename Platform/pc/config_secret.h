// Protection at rest of the secret values of the configuration store (working
// keys, passwords): AES-256-GCM under the device key of the terminal's
// provisioning, a fresh random nonce for every value sealed. Internal to the
// platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc {

// Whether values of `key` are kept encrypted in the store file.
bool is_secret_config_key(const std::string& key);

using DeviceKey = std::array<std::uint8_t, 32>;

// Reads the device key: 64 hexadecimal digits (trailing blanks and line ends
// allowed). False, with the reason in `why`, when the file is missing or malformed.
bool load_device_key(const std::string& path, DeviceKey& key, std::string& why);

// Seals `plain` for the store entry `name` (bound to it as associated data, so a
// sealed value cannot be moved to another key): hex of nonce(12) | ciphertext | tag(16).
bool seal_config_value(const DeviceKey& key, const std::string& name, const std::string& plain, std::string& sealedHex);
// Opens what seal_config_value made; false when it was altered, made for another
// key name or under another device key.
bool open_config_value(const DeviceKey& key, const std::string& name, const std::string& sealedHex, std::string& plain);

// Hexadecimal text of bytes (upper case) and its inverse (false on odd length or
// a non-hex digit).
std::string to_hex(const std::string& bytes);
bool from_hex(const std::string& hex, std::string& bytes);

}  // namespace pc
