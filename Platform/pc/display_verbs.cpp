// Control-channel commands of the display: "screenshot [FILE]" writes the published
// frame as a PNG (a relative FILE goes under home/screens/, no FILE takes the next
// free NNNN.png there) and "frame" answers its draw list as JSON.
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
  std::string path;
  if (!file.empty() && file[0] == '/') {
    path = file;
  } else {
    std::string dir = home_path("screens");
    if (file.empty()) file = NextScreenName(dir);
    path = dir + "/" + file;
    std::string::size_type slash = path.rfind('/');
    if (!ensure_dir(path.substr(0, slash))) return "ERR cannot create " + path.substr(0, slash);
  }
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
