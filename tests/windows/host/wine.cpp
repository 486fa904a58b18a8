/*
 * Checks whether the Windows programs can run here and builds the shell text that runs them, from
 * paths fixed at compile time and the WINEPREFIX of the environment.
 */
#include "windows/host/wine.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korv::windows {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

std::string KorvExe() { return KORV_EXE; }
std::string ProbeExe() { return KORV_PROBE_EXE; }
std::string PosixKorv() { return KORV_BINARY; }

// The first check that fails gives the reason; an unset WINEPREFIX reads as empty and counts as no
// prefix.
std::string WhyNotRunnable() {
  namespace fs = std::filesystem;
  if (!fs::exists(KORV_WINE64)) return "wine64 is not installed (Debian: wine, wine64)";
  const std::string prefix = Environment("WINEPREFIX");
  if (prefix.empty() || !fs::exists(prefix + "/korv-ready")) {
    return "the test run's wine prefix is not there (the windows_prefix fixture makes it)";
  }
  if (!fs::exists(KorvExe()) || !fs::exists(ProbeExe())) {
    return "korv.exe was not cross-built (mingw-w64 missing: g++-mingw-w64-x86-64-posix)";
  }
  return "";
}

// Each part is quoted on its own, so callers can append arguments or redirections to the result.
std::string UnderWine(const std::string& program) {
  return "env WINEPREFIX=" + Quote(Environment("WINEPREFIX")) + " WINEDEBUG=-all " +
         Quote(KORV_WINE64) + " " + Quote(program);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // command reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

ScratchDirectory::ScratchDirectory() {
  char pattern[] = "/tmp/korv-windows-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made != nullptr) path_ = made;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace korv::windows
