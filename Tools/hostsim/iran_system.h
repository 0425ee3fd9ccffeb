// Encodes a Farsi UTF-8 text into the one-byte Iran System code page, the form
// in which the host sends merchant and provider names: each letter takes its
// joining or its free-standing byte. The bytes stay in logical order: the
// terminal reverses them into visual order before it shapes them.
#pragma once

#include <string>

namespace hostsim {

// Letters outside the code page become '?'; ASCII passes through unchanged
// (ASCII digits stay ASCII digits).
std::string Utf8ToIranSystem(const std::string& utf8);

}  // namespace hostsim
