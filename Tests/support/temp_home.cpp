/*
 * Builds a throw-away directory tree for a test and makes its app folder the working directory of
 * the whole process. The constructor creates the folders, copies provisioning files located
 * through SourceDir when asked, and changes directory last; the destructor goes back and deletes
 * the tree. Because the working directory is shared by the process, homes that overlap must be
 * destroyed in reverse order of creation.
 */
#include "temp_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string SourceDir() {
  if (const char* s = std::getenv("QEL_SOURCE_DIR")) return s;
  fs::path p = fs::read_symlink("/proc/self/exe").parent_path();
  // Climbs from the folder of the running executable to the nearest ancestor that holds
  // Resources/provisioning; the file system root itself is not tried.
  for (; !p.empty() && p != p.root_path(); p = p.parent_path())
    if (fs::exists(p / "Resources/provisioning")) return p.string();
  throw std::runtime_error("source tree not found: set QEL_SOURCE_DIR");
}

std::string BuildDir() {
  if (const char* s = std::getenv("QEL_BUILD_DIR")) return s;
  return SourceDir() + "/build/default";
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempHome::TempHome(bool provision) {
  std::string tmpl = (fs::temp_directory_path() / "qelhome.XXXXXX").string();
  // mkdtemp replaces the X characters in place, so tmpl must be a writable string.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  for (const char* d : {"app", "appcfg", "keys", "fonts", "images", "printer", "screens", "serial"})
    fs::create_directories(fs::path(root_) / d);
  if (provision) {
    fs::path prov = fs::path(SourceDir()) / "Resources/provisioning";
    for (const auto& e : fs::directory_iterator(prov / "keys"))
      fs::copy_file(e.path(), fs::path(root_) / "keys" / e.path().filename());
    fs::copy_file(prov / "identity.txt", fs::path(root_) / "keys/identity.txt");
    fs::copy_file(prov / "QELPOS.txt", fs::path(root_) / "appcfg/QELPOS.txt");
  }
  old_cwd_ = fs::current_path().string();
  fs::current_path(fs::path(root_) / "app");
}

TempHome::~TempHome() {
  std::error_code ec;
  // Leave the folder before it is removed. The error_code forms keep a failed clean-up from
  // throwing out of the destructor.
  fs::current_path(old_cwd_, ec);
  fs::remove_all(root_, ec);
}

void TempHome::LinkFonts() const {
  std::string cmd = "'" + SourceDir() + "/Tools/link-fonts' '" + root_ + "'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("link-fonts failed");
}
