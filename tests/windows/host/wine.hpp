// What the host's tests of korv.exe share: where wine, the cross-built
// programs and the wine prefix of the run are, running a shell command, and
// a file's bytes. The test run's fixtures make the prefix and the build;
// a test whose tools are missing is skipped and says why.
#pragma once

#include <string>

#include "support/shell.hpp"

namespace korv::windows {

// Why the programs cannot run under wine here ("" when they can): wine, the
// run's wine prefix or the cross-built programs are missing.
std::string WhyNotRunnable();

// The command that runs a Windows program under wine in the run's prefix.
std::string UnderWine(const std::string& program);

// The cross-built programs and the POSIX edition, the reference.
std::string KorvExe();
std::string ProbeExe();
std::string PosixKorv();

using testing::Quote;
using testing::ReadFile;
using testing::Shell;

void WriteFile(const std::string& path, const std::string& bytes);

// A directory of its own for a test, removed with the object.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace korv::windows
