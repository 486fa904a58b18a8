/*
 * Builds the texts korv prints about itself and about a refused argument, as strings that the
 * caller writes out. UsageText filters one table of lines by edition and VersionText joins strings
 * fixed at compile time; both put the caller's line end after each line. WrongArgumentText walks
 * the argument with DecodeUtf8, copying readable characters and spelling the other bytes in
 * hexadecimal. No state is kept between calls.
 */
#include "app/usage.hpp"

#include <initializer_list>

#include "console/character_set.hpp"

// The build gives the version, and the copyright and the licence as LICENSE
// has them (CMakeLists.txt, cmake/licence.cmake).
#if !defined(KORV_VERSION) || !defined(KORV_COPYRIGHT) || !defined(KORV_LICENSE) || \
    !defined(KORV_LICENSE_URL)
#error "the build defines KORV_VERSION, KORV_COPYRIGHT, KORV_LICENSE and KORV_LICENSE_URL"
#endif

namespace korv {
namespace {

// Which editions a line of the usage belongs to.
enum Editions : unsigned { kTerminalOnly = 1, kWindowsOnly = 2, kEvery = 3 };

struct UsageLine {
  Editions editions;
  std::string_view text;
};

// Lines of fewer than 80 columns; a paragraph that differs is given whole for
// each edition, so that each reads as a paragraph of its own.
constexpr UsageLine kUsage[] = {
    {kEvery, "Usage: korv [-h | --help | --version]"},
    {kEvery, "       korv --explain [--json] [SIZE...]"},
    {kEvery, ""},
    {kEvery, "korv advises on the take-away game with piles of matches: type the number"},
    {kEvery, "of piles and the matches in each, and it shows every winning move, or its"},
    {kEvery, "best try from a losing position. Answer 1 to \"Press 1 to stop?\" to end."},
    {kEvery, ""},
    {kEvery, "--explain explains the position of the sizes given (at most 50 piles of 0"},
    {kEvery, "to 50 matches) and ends: each pile in binary with the exclusive-or of each"},
    {kEvery, "column, what the parity means for the player to move, every winning move,"},
    {kEvery, "korv's best try from a position of zero parity with the scores behind it,"},
    {kEvery, "and the moves that win when whoever takes the last match loses. With no"},
    {kEvery, "sizes it explains each line of standard input (sizes between blanks or"},
    {kEvery, "commas). --json gives the same facts as one JSON object a position. The"},
    {kEvery, "text fits 80 columns, or 40 where COLUMNS or the window is narrower."},
    {kEvery, ""},
    {kEvery, "Keys: Enter accepts the answer; Backspace, Del, Left, Right, Home, End,"},
    {kTerminalOnly, "Ins and Esc edit it; Ctrl-T shows the function-key line; Ctrl-C ends korv"},
    {kTerminalOnly, "with *Break*. Ctrl-Z types a character; stop korv from outside instead."},
    {kWindowsOnly, "Ins and Esc edit it; Ctrl-T shows the function-key line; Ctrl-C or"},
    {kWindowsOnly, "Ctrl-Break ends korv with *Break*."},
    {kEvery, ""},
    {kTerminalOnly, "Standard input that is not a terminal is read as keystrokes: a carriage"},
    {kTerminalOnly, "return ends an answer and a line feed is ignored (for a text file:"},
    {kTerminalOnly, "tr '\\n' '\\r' < answers | korv). Standard output that is not a terminal gets"},
    {kTerminalOnly, "the whole dialogue as plain lines ending in CR LF. With TERM=dumb or no"},
    {kTerminalOnly, "TERM, korv writes plain lines and reads each answer as a typed line."},
    {kTerminalOnly, ""},
    {kTerminalOnly, "The manual: man 6 korv"},
    {kWindowsOnly, "Standard input that is not the console is read as keystrokes: a carriage"},
    {kWindowsOnly, "return ends an answer and a line feed is ignored. Standard output that is"},
    {kWindowsOnly, "not the console gets the whole dialogue as plain lines ending in CR LF."},
};

}  // namespace

std::string UsageText(Edition edition, std::string_view lineEnd) {
  const Editions wanted = edition == Edition::kTerminal ? kTerminalOnly : kWindowsOnly;
  std::string text;
  for (const UsageLine& line : kUsage) {
    // The editions are bits, so a shared line passes for either one: for the terminal, kEvery
    // gives 3 & 1 = 1, while kWindowsOnly gives 2 & 1 = 0 and is left out.
    if ((line.editions & wanted) == 0) continue;
    text += line.text;
    text += lineEnd;
  }
  return text;
}

std::string VersionText(std::string_view lineEnd) {
  std::string text;
  // Adjacent literals are joined by the compiler, so the build must define the four macros as
  // string literals, quotes included.
  for (const std::string_view line :
       {"korv " KORV_VERSION, KORV_COPYRIGHT, "License " KORV_LICENSE ": <" KORV_LICENSE_URL ">",
        "This is free software: you are free to change and redistribute it.",
        "There is NO WARRANTY, to the extent permitted by law."}) {
    text += line;
    text += lineEnd;
  }
  return text;
}

std::string WrongArgumentText(std::string_view argument, std::string_view lineEnd) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "korv: unknown argument '";
  // The loop header has no step: each branch moves on by at least one byte, and the test keeps the
  // view given to DecodeUtf8 from being empty, which that function needs.
  for (std::size_t at = 0; at < argument.size();) {
    // Unsigned, because a plain char may be negative and the shift below would then index outside
    // kHex.
    const auto byte = static_cast<unsigned char>(argument[at]);
    const Utf8Step step = DecodeUtf8(argument.substr(at));
    // The test is on the decoded character because a C1 control takes two bytes: C2 85 decodes to
    // 0x85 and is caught here. Its bytes are then escaped in two rounds, the 85 being broken when
    // it stands alone.
    const bool control = step.character < 0x20 || (step.character >= 0x7F && step.character <= 0x9F);
    if (step.kind == Utf8Step::kCharacter && !control) {
      text.append(argument.substr(at, step.length));
      at += step.length;
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
      // One byte only, even where the step covers more. The bytes after it are decoded again, so
      // in E2 82 41 the first two are escaped and the A stays readable.
      ++at;
    }
  }
  text += "'; korv --help tells what korv takes";
  text += lineEnd;
  return text;
}

}  // namespace korv
