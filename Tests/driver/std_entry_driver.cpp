// Kit screen of the edit field:
//   std-entry MODES MAXLEN MINLEN [FORMAT|-] [TIMEOUT] [BORDER] [INIT]
// runs one field at (10, 90, 300, 50) under a title and prints its result and
// text; a masked field (MODES with 0x8000) reports only its length.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "QELUIDisplay.h"
#include "StdEntry.h"
#include "VisualText.h"
#include "kit_driver.h"

namespace {

const char* Arg(const std::vector<std::string>& args, size_t i) {
  return i < args.size() && !args[i].empty() && args[i] != "-" ? args[i].c_str() : nullptr;
}

int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
  return i < args.size() ? int(strtol(args[i].c_str(), nullptr, 0)) : fallback;
}

KitScreenResult StdEntryScreen(const std::vector<std::string>& args) {
  int modes = IntArg(args, 0, INPUT_DIGITS);
  int maxLen = IntArg(args, 1, 12);
  DispInit();
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", 26);
  DispSetFont(font);
  DispSetBgColor(2);
  DispSetFgColor(1);
  DispCls();
  DispText(0, 20, 320, 35, 1,
           ToVisualText("\xD9\x85\xD9\x82\xD8\xAF\xD8\xA7\xD8\xB1 \xD8\xB1\xD8\xA7 \xD9\x88\xD8\xA7\xD8\xB1\xD8\xAF "
                        "\xDA\xA9\xD9\x86\xDB\x8C\xD8\xAF"),
           0, 0);
  cQELStdEntry* entry = new cQELStdEntry(Arg(args, 6), modes, maxLen, IntArg(args, 2, 0), Arg(args, 3), "*", 1, nullptr,
                                         IntArg(args, 5, 0), IntArg(args, 4, 0), 10, 90, 300, 50, nullptr);
  entry->Run();
  int code = entry->GetResult();
  std::string text(size_t(maxLen > 0 ? maxLen : 0) + 1, '\0');
  entry->GetValue(&text[0]);
  text.resize(strlen(text.c_str()));
  delete entry;
  if ((modes & ENTRY_MASKED) != 0) {
    size_t length = text.size();
    explicit_bzero(&text[0], text.size());
    return {code, "length " + std::to_string(length)};
  }
  return {code, text};
}

KIT_SCREEN("std-entry", StdEntryScreen);

}  // namespace
