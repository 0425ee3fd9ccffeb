/*
 * Turns the printer folder of a terminal home into data that tests can compare. ReadPrintouts
 * finds the numbered pictures and has the text record beside each one parsed line by line into
 * items, from which PrintedTexts picks the drawn strings. The pixels are not loaded here; only the
 * path of the picture is kept.
 */
#include "print_record.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "temp_home.h"

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    // Any other escaped character stands for itself, so a doubled backslash gives one.
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The rest of the stream after one separating space.
std::string Rest(std::istringstream& in) {
  std::string rest;
  if (in.peek() == ' ') in.get();
  std::getline(in, rest);
  return rest;
}

PrintItem ParseLine(const std::string& line) {
  PrintItem item;
  std::istringstream in(line);
  in >> item.kind;
  bool ok = true;
  if (item.kind == "text") {
    int inverse = 0;
    ok = static_cast<bool>(in >> item.x >> item.y >> item.flags >> item.family >> item.size >> inverse);
    item.inverse = inverse != 0;
    // Rest drops only the one separating space, so a text that itself begins with spaces keeps
    // them.
    item.text = Unescape(Rest(in));
  } else if (item.kind == "bar") {
    ok = static_cast<bool>(in >> item.x >> item.y >> item.w >> item.h);
  } else if (item.kind == "picture") {
    ok = static_cast<bool>(in >> item.x >> item.y >> item.w >> item.h);
    item.file = Rest(in);
  } else if (item.kind == "flush") {
    ok = static_cast<bool>(in >> item.h);
  } else {
    ok = false;
  }
  if (!ok) {
    // Starts again from an empty item so that numbers read before the error do not linger in it.
    item = PrintItem{};
    item.kind = "?";
    item.text = line;
  }
  return item;
}

}  // namespace

std::vector<PrintItem> ParsePrintRecord(const std::string& record) {
  std::vector<PrintItem> items;
  std::istringstream in(record);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) items.push_back(ParseLine(line));
  return items;
}

std::vector<std::string> PrintedTexts(const std::vector<PrintItem>& items) {
  std::vector<std::string> texts;
  for (const PrintItem& item : items)
    if (item.kind == "text") texts.push_back(item.text);
  return texts;
}

std::vector<Printout> ReadPrintouts(const std::string& printer_dir) {
  namespace fs = std::filesystem;
  std::vector<Printout> out;
  std::error_code ec;
  // With the error code passed, a missing folder gives an empty list instead of an exception.
  for (const auto& e : fs::directory_iterator(printer_dir, ec)) {
    std::string name = e.path().filename().string();
    // Takes only four digits and .png: 0007.png becomes printout 7, and the .txt records are
    // passed over.
    if (name.size() != 8 || name.substr(4) != ".png" ||
        !std::all_of(name.begin(), name.begin() + 4, [](unsigned char c) { return std::isdigit(c); }))
      continue;
    Printout p;
    p.number = std::stoi(name.substr(0, 4));
    p.png_path = e.path().string();
    p.txt_path = printer_dir + "/" + name.substr(0, 4) + ".txt";
    p.items = ParsePrintRecord(ReadFileBytes(p.txt_path));
    out.push_back(std::move(p));
  }
  // Directory iteration has no defined order.
  std::sort(out.begin(), out.end(), [](const Printout& a, const Printout& b) { return a.number < b.number; });
  return out;
}

void KeepPrintouts(const std::string& printer_dir, const std::string& name) {
  namespace fs = std::filesystem;
  const char* keep = std::getenv("QEL_KEEP_PRINTOUTS");
  if (keep == nullptr || *keep == 0) return;
  std::error_code ec;
  fs::path to = fs::path(keep) / name;
  fs::create_directories(to, ec);
  // Errors end up in ec and are dropped, so a failed copy does not fail the test; files of an
  // earlier run are overwritten.
  fs::copy(printer_dir, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}
