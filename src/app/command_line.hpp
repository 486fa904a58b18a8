// What the command line asks for, read as GNU programs read theirs: options
// come anywhere before "--", and a long one may be cut short while it stays
// clear. The first of --help (or -h) and --version answers at once, and so
// does the first unknown option, with an error. With --explain (or --json,
// its JSON form) the other words are the sizes of a position; without it a
// word that is no option is an error once the options are all read. A word
// such as -3 is no option: no option starts with a digit. Each root writes
// its own texts.
#pragma once

#include <vector>

namespace korv {

struct CommandLine {
  enum class Ask { kRun, kHelp, kVersion, kExplain, kWrong } ask = Ask::kRun;
  const char* wrong = nullptr;      // with kWrong: the argument that is wrong
  bool json = false;                // with kExplain: JSON instead of text
  std::vector<const char*> sizes;   // with kExplain: the words, in order
};

CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace korv
