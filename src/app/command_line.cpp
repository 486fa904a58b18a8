/*
 * Scans the arguments left to right and returns at the first option that settles the outcome. A
 * stray word is only remembered until the loop ends, so a later --help still answers first.
 */
#include "app/command_line.hpp"

#include <string_view>

namespace korv {
namespace {

// Whether the argument is the long option or a clear start of it.
bool IsLongOption(std::string_view argument, std::string_view option) {
  // A bare "--" begins both long options, so the length test refuses it; "--ver" passes for
  // "--version".
  return argument.size() > 2 && argument.starts_with("--") && option.starts_with(argument);
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  const char* word = nullptr;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      if (word == nullptr) word = argv[i];
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || IsLongOption(argument, "--help")) {
      return {CommandLine::Ask::kHelp};
    } else if (IsLongOption(argument, "--version")) {
      return {CommandLine::Ask::kVersion};
    } else {
      return {CommandLine::Ask::kWrong, argv[i]};
    }
  }
  if (word != nullptr) return {CommandLine::Ask::kWrong, word};
  return {};
}

}  // namespace korv
