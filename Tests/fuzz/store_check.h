// The check the store fuzz targets share: INTERNALCFG.XML of the working
// directory is loaded as a start loads it, and whatever the store took from it
// must survive the store's own save and a second load byte for byte, and that
// second load must find nothing to set aside.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "config.h"

namespace fuzz {

// The key attributes of the file's entries, read on their own (pugixml), so
// the check knows which keys to ask the store for.
inline std::vector<std::string> EntryKeys(const std::string& file) {
  std::vector<std::string> keys;
  pugi::xml_document doc;
  if (!doc.load_buffer(file.data(), file.size(), pugi::parse_default, pugi::encoding_utf8)) return keys;
  for (pugi::xml_node node : doc.child("config").children("entry")) keys.push_back(node.attribute("key").value());
  return keys;
}

inline std::optional<std::string> Stored(const std::string& key) {
  static std::vector<char> buf(70000);
  const int n = GetCfgData(key.c_str(), buf.data(), static_cast<int>(buf.size()));
  if (n < 0) return std::nullopt;
  return std::string(buf.data(), static_cast<size_t>(n));
}

// Files the store set aside ("INTERNALCFG.XML.bad-..."): removed, counted.
inline int RemoveSetAside() {
  int n = 0;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d)) {
      if (std::string(e->d_name).rfind("INTERNALCFG.XML.bad-", 0) == 0) {
        unlink(e->d_name);
        ++n;
      }
    }
    closedir(d);
  }
  return n;
}

// Loads the store file holding `file` and checks the round trip.
inline void LoadAndCheckStore(const std::string& file) {
  static unsigned probe = 0;
  RemoveSetAside();
  const int loaded = InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  if (loaded != 0 && loaded != -1) abort();
  std::vector<std::string> keys = EntryKeys(file);
  keys.push_back("FUZZ.PROBE");
  std::vector<std::optional<std::string>> before;
  for (const std::string& k : keys) before.push_back(Stored(k));

  // One write saves the whole store; what it wrote loads cleanly.
  const std::string mark = std::to_string(++probe);
  if (PutCfgData("FUZZ.PROBE", mark.data(), static_cast<int>(mark.size())) != 0) abort();
  RemoveSetAside();
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
  if (RemoveSetAside() != 0) abort();
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    if (keys[i] == "FUZZ.PROBE") continue;
    if (Stored(keys[i]) != before[i]) abort();
  }
  if (Stored("FUZZ.PROBE") != mark) abort();
}

}  // namespace fuzz
