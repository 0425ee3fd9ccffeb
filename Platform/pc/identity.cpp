// Reads the terminal's identity file of the provisioning. The file is read at each
// call, so a test or an operator may change it while the terminal runs.
#include "identity.h"

#include <fstream>

#include "pc_internal.h"

namespace pc {

std::optional<std::string> identity_value(const std::string& key) {
  std::ifstream in(home_path("keys/identity.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (trim(t.substr(0, eq)) == key) return trim(t.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace pc
