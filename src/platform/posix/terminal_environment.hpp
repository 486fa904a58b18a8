// The terminal as this process's environment describes it: its variables,
// and the terminfo description TERM names, read from the terminfo folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/terminal_kind.hpp"

namespace korv::posix {

// The colours of the terminal named term, from the first description of it
// that can be read in the folders; -1 when there is none.
int TerminfoColours(std::string_view term, const std::vector<std::string>& folders);

terminal::TerminalKind KindFromEnvironment();

}  // namespace korv::posix
