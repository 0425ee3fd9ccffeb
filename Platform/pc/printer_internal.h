// Printer internals for the control channel and the tests.
#pragma once

#include <string>

namespace pc {

void set_paper_out(bool out);
bool paper_out();
// The "paper" command: "out" or "in" sets the paper state, nothing reports it.
std::string paper_command(const std::string& args);
// Registers "paper" with the control channel (once; later calls do nothing).
void register_printer_verbs();

}  // namespace pc
