// The number of colours a terminal shows, as its compiled terminfo
// description tells it, and where that description is kept. The file is read
// by the platform, so that korv needs no terminfo library; only the one
// number is taken from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korv::terminal {

// The numeric capability "colors" of a compiled description, in the legacy
// format or the one with 32-bit numbers: 0 when the description has none, -1
// when the bytes are no compiled description.
int ColoursInDescription(std::string_view compiled);

// The folders that hold descriptions, in the order ncurses searches them: the
// folder TERMINFO names, ~/.terminfo, those TERMINFO_DIRS lists, then the
// system's own. The arguments are those variables' values, empty when unset.
std::vector<std::string> TerminfoFolders(std::string_view terminfo, std::string_view home,
                                         std::string_view terminfoDirs);

// The files that may hold the description of the terminal named term, in the
// order they are tried: the first that can be read is its description. None
// when the name is no file name (it would lead out of the folders).
std::vector<std::string> TerminfoPaths(std::string_view term, const std::vector<std::string>& folders);

}  // namespace korv::terminal
