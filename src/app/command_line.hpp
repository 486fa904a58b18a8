// What the command line asks for, read as GNU programs read theirs: options
// come anywhere before "--", and a long one may be cut short while it stays
// clear. The first of --help (or -h) and --version answers at once, and so
// does the first unknown option, with an error; a word that is no option is
// an error once the options are all read. Each root writes its own texts.
#pragma once

namespace korv {

struct CommandLine {
  enum class Ask { kRun, kHelp, kVersion, kWrong } ask = Ask::kRun;
  const char* wrong = nullptr;  // with kWrong: the argument that is wrong
};

CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace korv
