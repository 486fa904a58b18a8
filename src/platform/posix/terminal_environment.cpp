/*
 * Collects terminal variables and a colour count from terminfo files, then leaves the decision to
 * terminal::KindOf; nothing is cached between calls.
 */
#include "platform/posix/terminal_environment.hpp"

#include <cstdio>
#include <cstdlib>

#include "console/terminal/terminfo.hpp"

namespace korv::posix {
namespace {

// A description is a few kilobytes; nothing larger is read.
constexpr std::size_t kLargestDescription = 64 * 1024;

// Unset and empty variables look alike to callers, and the view points into the environment, so a
// later setenv of that name can invalidate it.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// The file's bytes; none when it cannot be read.
std::string ReadDescription(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  std::string bytes(kLargestDescription, '\0');
  // Trims the zero padding to the count read: a 3000-byte file gives 3000 bytes, a 70000-byte one
  // its first 65536.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

}  // namespace

int TerminfoColours(std::string_view term, const std::vector<std::string>& folders) {
  for (const std::string& path : terminal::TerminfoPaths(term, folders)) {
    const std::string description = ReadDescription(path);
    // The first non-empty file decides, whatever its result; later folders are not tried.
    if (!description.empty()) return terminal::ColoursInDescription(description);
  }
  return -1;
}

terminal::TerminalKind KindFromEnvironment() {
  const std::string_view term = Variable("TERM");
  const int terminfoColours = TerminfoColours(
      term, terminal::TerminfoFolders(Variable("TERMINFO"), Variable("HOME"), Variable("TERMINFO_DIRS")));
  // Arguments are positional, and swapped strings would still compile.
  return terminal::KindOf(terminal::TerminalEnvironment{
      Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG"), term, Variable("COLORTERM"),
      Variable("TMUX"), Variable("NO_COLOR"), terminfoColours, Variable("MLTERM")});
}

}  // namespace korv::posix
