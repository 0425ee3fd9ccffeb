// Small text helpers of the PC platform's modules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pc {

std::string trim(const std::string& text);
// Splits text at sep, trimming blanks around each item and dropping empty items.
std::vector<std::string> split_list(const std::string& text, char sep);
// text as a JSON string literal, quotes included.
std::string json_string(const std::string& text);
// Value of a hexadecimal digit (either case), -1 for any other character.
int hex_digit(char c);

// Longest file name a control-channel command may give.
constexpr std::size_t kMaxPlainFileName = 128;
// Whether name is a plain file name a control-channel command may write: 1 to
// kMaxPlainFileName characters of [A-Za-z0-9_.-], not starting with '.', ending
// with suffix (e.g. ".png"), so it names a file in the folder the command writes
// to and never a folder, a hidden file or a path out of it.
bool plain_file_name(const std::string& name, const std::string& suffix);

}  // namespace pc
