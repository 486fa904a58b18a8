// What korv answers to --help and --version: one text for every edition,
// with the lines where an edition's keys or streams differ marked as that
// edition's. Each root writes it with its own line end.
#pragma once

#include <string>
#include <string_view>

namespace korv {

enum class Edition { kTerminal, kWindows };

// The usage: the command line, what korv does, its keys and its streams.
std::string UsageText(Edition edition, std::string_view lineEnd);

// The version in the GNU form: the name and version, the copyright line of
// LICENSE, the licence and the warranty lines.
std::string VersionText(std::string_view lineEnd);

// The line that refuses an argument, naming it. Its bytes go to a terminal
// as the user typed them only where they are text: a control character, a
// C1 control in UTF-8 or a byte that is no UTF-8 is written as \xHH, so that
// no argument can move the cursor or change the terminal's settings.
std::string WrongArgumentText(std::string_view argument, std::string_view lineEnd);

}  // namespace korv
