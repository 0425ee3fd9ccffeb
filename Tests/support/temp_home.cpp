/*
 * Builds a throw-away directory tree for a test, makes its app folder the working directory, and
 * undoes both when the object goes. The source tree that supplies keys and scripts is found from
 * the environment or from the running binary, not from the working directory, so it can still be
 * found after the switch. The working directory belongs to the whole process, so homes that
 * overlap must be destroyed in the reverse order of their making.
 */
#include "temp_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Without the variable the search climbs from the binary's folder to the first parent holding
// Resources/provisioning, so a build folder inside the source tree is enough. A value from the
// environment is used unchecked.
std::string SourceDir() {
  if (const char* s = std::getenv("QEL_SOURCE_DIR")) return s;
  fs::path p = fs::read_symlink("/proc/self/exe").parent_path();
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
  // mkdtemp writes the final name over the X's in place, so tmpl holds the real path afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  for (const char* d : {"app", "appcfg", "keys", "fonts", "images", "printer", "screens", "serial"})
    fs::create_directories(fs::path(root_) / d);
  // The modes Tools/make-home gives: the home, keys/ and what holds a secret are
  // the owner's only.
  const fs::perms owner_dir = fs::perms::owner_all, owner_file = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(root_, owner_dir);
  fs::permissions(fs::path(root_) / "keys", owner_dir);
  if (provision) {
    fs::path prov = fs::path(SourceDir()) / "Resources/provisioning";
    auto copy_private = [&](const fs::path& from, const fs::path& to) {
      fs::copy_file(from, to);
      fs::permissions(to, owner_file);
    };
    for (const auto& e : fs::directory_iterator(prov / "keys"))
      copy_private(e.path(), fs::path(root_) / "keys" / e.path().filename());
    copy_private(prov / "identity.txt", fs::path(root_) / "keys/identity.txt");
    copy_private(prov / "QELPOS.txt", fs::path(root_) / "appcfg/QELPOS.txt");
  }
  // Saved before the switch, since the destructor has to return there.
  old_cwd_ = fs::current_path().string();
  fs::current_path(fs::path(root_) / "app");
}

TempHome::~TempHome() {
  std::error_code ec;
  // The process leaves the folder before it is deleted. The error_code forms are used because an
  // exception from a destructor would end the test program.
  fs::current_path(old_cwd_, ec);
  fs::remove_all(root_, ec);
}

void TempHome::LinkFonts() const {
  // The single quotes keep paths with blanks in one piece for the shell.
  std::string cmd = "'" + SourceDir() + "/Tools/link-fonts' '" + root_ + "'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("link-fonts failed");
}
