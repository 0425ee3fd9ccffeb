// The golden messages (see golden.h).
#include "golden.h"

#include <cstdlib>

#include "temp_home.h"

namespace golden {

std::string Read(const std::string& name) { return ReadFileBytes(SourceDir() + "/Tests/golden/" + name); }

std::string Key(const char* hex) {
  std::string out;
  // Takes two digits a step, so "1032" gives bytes 10 and 32; an odd last digit is dropped.
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    out.push_back(char(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16)));
  return out;
}

}  // namespace golden
