/*
 * Reads the arguments in one pass into a CommandLine. Words are gathered first and judged after
 * the loop, because a later --explain or --json decides whether they are sizes or an error. Help,
 * version and an unknown option leave at once through Answer with a fresh value, dropping what was
 * gathered. The result points into argv, which must outlive it.
 */
#include "app/command_line.hpp"

#include <string_view>
#include <utility>

namespace korv {
namespace {

// Whether the argument is the long option or a clear start of it.
bool IsLongOption(std::string_view argument, std::string_view option) {
  // The size test keeps a bare "--" from matching each option.
  return argument.size() > 2 && argument.starts_with("--") && option.starts_with(argument);
}

CommandLine Answer(CommandLine::Ask ask, const char* wrong = nullptr) {
  CommandLine line;
  line.ask = ask;
  line.wrong = wrong;
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line;
  std::vector<const char*> words;
  bool explain = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // argument[1] exists by the time it is read: an empty argument and "-" have already counted as
    // words.
    const bool word = optionsEnded || argument == "-" || !argument.starts_with("-") ||
                      (argument[1] >= '0' && argument[1] <= '9');
    if (word) {
      words.push_back(argv[i]);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || IsLongOption(argument, "--help")) {
      return Answer(CommandLine::Ask::kHelp);
    } else if (IsLongOption(argument, "--version")) {
      return Answer(CommandLine::Ask::kVersion);
    } else if (IsLongOption(argument, "--explain")) {
      explain = true;
    } else if (IsLongOption(argument, "--json")) {
      explain = true;
      line.json = true;
    } else {
      return Answer(CommandLine::Ask::kWrong, argv[i]);
    }
  }
  if (explain) {
    line.ask = CommandLine::Ask::kExplain;
    line.sizes = std::move(words);
    return line;
  }
  if (!words.empty()) return Answer(CommandLine::Ask::kWrong, words.front());
  return line;
}

}  // namespace korv
