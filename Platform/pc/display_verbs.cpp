// Control-channel commands of the display: "screenshot [NAME]" writes the published
// frame as a PNG in home/screens/ (NAME is a plain file name ending in .png; no NAME
// takes the next free NNNN.png there) and "frame" answers its draw list as JSON.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "display_internal.h"
#include "pc_internal.h"
#include "pc_text.h"

namespace pc {

namespace {

std::string NextScreenName(const std::string& dir) {
  int last = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() == 8 && name.compare(4, 4, ".png") == 0 &&
          std::all_of(name.begin(), name.begin() + 4, [](unsigned char c) { return std::isdigit(c); }))
        last = std::max(last, std::atoi(name.c_str()));
    }
    closedir(d);
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.png", last + 1);
  return buf;
}

}  // namespace

std::string screenshot_command(const std::string& args) {
  std::string file = trim(args);
  if (!file.empty() && !plain_file_name(file, ".png"))
    return "ERR usage: screenshot [NAME.png] (letters, digits, '_', '-' and '.', written in screens/)";
  std::string dir = home_path("screens");
  if (!ensure_dir(dir)) return "ERR cannot create " + dir;
  if (file.empty()) file = NextScreenName(dir);
  std::string path = dir + "/" + file;
  return display_screenshot(path) ? "OK " + path : "ERR cannot write " + path;
}

std::string frame_command(const std::string&) { return display_frame_json(); }

void register_display_verbs() {
  static std::once_flag once;
  std::call_once(once, [] {
    control_register("screenshot", screenshot_command);
    control_register("frame", frame_command);
  });
}

}  // namespace pc
