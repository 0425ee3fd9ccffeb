// The thermal printer: 384 pixels across, paper that the control channel takes out
// and puts back ("paper out|in"). Each printout becomes home/printer/NNNN.png (the
// printed rows) with NNNN.txt beside it (the print canvas's record of its texts),
// numbered on from the printouts already there.
#include "printer.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "dfb.h"
#include "image.h"
#include "pc_internal.h"
#include "platform_log.h"
#include "printer_internal.h"

namespace {

constexpr const char* kDevice = "/dev/printer0";

struct Printer {
  std::mutex mutex;
  std::set<int> handles;
  int next_handle = 1;
  bool paper_out = false;
};

// The text record of the printout being made on this thread: the canvas records
// and flushes on the thread that prints, so two threads printing at once keep
// their records apart.
thread_local std::string t_text_record;

Printer& ThePrinter() {
  static Printer* printer = new Printer;
  return *printer;
}

// The number of the last printout in dir (0 when there is none): files named by
// digits with .png or .txt.
int LastPrintout(const std::string& dir) {
  int last = 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits == 0 || digits > 9) continue;
    if (std::strcmp(name + digits, ".png") != 0 && std::strcmp(name + digits, ".txt") != 0) continue;
    last = std::max(last, std::atoi(name));
  }
  closedir(d);
  return last;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::string temp = path + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// "paper" answers from the start, before the first printout (the channel's
// registry is usable during static initialisation).
[[maybe_unused]] const bool kVerbRegistered = (pc::register_printer_verbs(), true);

}  // namespace

namespace pc {

void set_paper_out(bool out) {
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.paper_out = out;
}

bool paper_out() {
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.paper_out;
}

std::string paper_command(const std::string& args) {
  if (args == "out" || args == "in") {
    set_paper_out(args == "out");
    return "OK paper " + args;
  }
  if (args.empty()) return paper_out() ? "OK paper out" : "OK paper in";
  return "ERR usage: paper out|in";
}

void register_printer_verbs() {
  static std::once_flag once;
  std::call_once(once, [] { control_register("paper", paper_command); });
}

}  // namespace pc

extern "C" {

int printer_open(const char* device, int mode) {
  (void)mode;
  if (device == nullptr || std::strcmp(device, kDevice) != 0) return -1;
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  int handle = p.next_handle++;
  p.handles.insert(handle);
  return handle;
}

int printer_get_status(int handle, uint32_t* status) {
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (status == nullptr || p.handles.count(handle) == 0) return -1;
  *status = p.paper_out ? PRINTER_STATUS_PAPER_OUT : 0;
  return 0;
}

int printer_get_param(int handle, uint32_t param[5]) {
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (param == nullptr || p.handles.count(handle) == 0) return -1;
  param[0] = PRINTER_PAPER_WIDTH;
  param[1] = 8;
  param[2] = param[3] = param[4] = 0;
  return 0;
}

int print_surface(int handle, IDirectFBSurface* surface, int height) {
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  std::string text;
  text.swap(t_text_record);
  if (p.paper_out) {
    PC_LOG("printer: paper out, nothing printed");
    return -1;
  }
  if (p.handles.count(handle) == 0 || surface == nullptr || height <= 0) return -1;

  int surface_width = 0;
  int surface_height = 0;
  surface->GetSize(surface, &surface_width, &surface_height);
  height = std::min(height, surface_height);
  pc::Image image = pc::capture_surface(dfb_get_directfb(), surface, 0, 0, PRINTER_PAPER_WIDTH, height, 0xFFFFFFFF);
  if (image.argb.empty()) return -1;

  std::string dir = pc::home_path("printer");
  if (!pc::ensure_dir(dir)) return -1;
  char name[32];
  std::snprintf(name, sizeof name, "/%04d", LastPrintout(dir) + 1);
  std::string base = dir + name;
  // The text first: whoever waits for the picture finds both.
  const bool saved = WriteText(base + ".txt", text) && pc::write_png(base + ".png", image);
  PC_LOG("printer: printout %s %s", name + 1, saved ? "saved" : "not saved");
  return saved ? 0 : -1;
}

int printer_close(int handle) {
  Printer& p = ThePrinter();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.handles.erase(handle) == 1 ? 0 : -1;
}

void printer_set_text_record(const char* utf8_lines) { t_text_record = utf8_lines != nullptr ? utf8_lines : ""; }

}  // extern "C"
