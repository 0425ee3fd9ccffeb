// A throw-away terminal home for a test: <tmp>/app is the working directory while
// the object lives; keys/ holds the default provisioning's keys and identity.
#pragma once

#include <string>

class TempHome {
 public:
  // With provision, keys/ and appcfg/QELPOS.txt are copied from the default provisioning.
  explicit TempHome(bool provision = true);
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  // Links the display and receipt fonts into fonts/ as a terminal home has them.
  void LinkFonts() const;

 private:
  std::string root_;
  std::string old_cwd_;
};

// Root of the source tree (from QEL_SOURCE_DIR, else found from the test binary's path).
std::string SourceDir();
// Root of the build tree (QEL_BUILD_DIR).
std::string BuildDir();
// Whole file as bytes ("" when missing).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
