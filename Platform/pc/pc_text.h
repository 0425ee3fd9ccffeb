// Small text helpers of the PC platform's modules.
#pragma once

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

}  // namespace pc
