// The terminal's identity from provisioning (home/keys/identity.txt): KEY=VALUE
// lines such as SERIAL=..., MODULES=lan,wifi and WIFI=ssid:signal,...
#pragma once

#include <optional>
#include <string>

#include "pc_text.h"

namespace pc {

// Value of key in the identity file, trimmed; nullopt when the file or the key is missing.
std::optional<std::string> identity_value(const std::string& key);

}  // namespace pc
