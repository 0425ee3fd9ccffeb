// The terminal home: the folder above the working directory (the program runs in
// home/app) and the paths of the devices' folders under it.
#include <filesystem>
#include <string>
#include <system_error>

#include "pc_internal.h"

namespace pc {

std::string home_dir() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return "..";
  std::filesystem::path parent = cwd.parent_path();
  return parent.empty() ? cwd.string() : parent.string();
}

std::string home_path(const std::string& rel) {
  std::string home = home_dir();
  if (!home.empty() && home.back() == '/') return home + rel;
  return home + "/" + rel;
}

bool ensure_dir(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

}  // namespace pc
