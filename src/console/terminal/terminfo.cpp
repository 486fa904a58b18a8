#include "console/terminal/terminfo.hpp"

#include <cstdint>
#include <cstdio>

namespace korv::terminal {
namespace {

// The header's magic numbers: 16-bit numbers, or 32-bit ones (ncurses 6.1).
constexpr int kLegacyMagic = 0432;
constexpr int kExtendedNumbersMagic = 01036;
// "colors" is the fourteenth of the standard numeric capabilities.
constexpr std::size_t kColoursIndex = 13;

unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

unsigned Short(std::string_view bytes, std::size_t at) { return Byte(bytes, at) | Byte(bytes, at + 1) << 8; }

}  // namespace

int ColoursInDescription(std::string_view compiled) {
  // The header: magic, then the sizes of the names, the booleans, the
  // numbers, the string offsets and the string table, 16 bits each.
  if (compiled.size() < 12) return -1;
  const unsigned magic = Short(compiled, 0);
  const std::size_t numberSize = magic == kLegacyMagic ? 2 : magic == kExtendedNumbersMagic ? 4 : 0;
  if (numberSize == 0) return -1;
  const std::size_t namesSize = Short(compiled, 2);
  const std::size_t booleanCount = Short(compiled, 4);
  const std::size_t numberCount = Short(compiled, 6);
  // The numbers start on an even byte after the names and the booleans.
  std::size_t at = 12 + namesSize + booleanCount;
  at += at % 2;
  if (numberCount <= kColoursIndex) return 0;
  at += kColoursIndex * numberSize;
  if (at + numberSize > compiled.size()) return -1;
  std::int32_t value = 0;
  if (numberSize == 2) {
    value = static_cast<std::int16_t>(Short(compiled, at));
  } else {
    value = static_cast<std::int32_t>(Short(compiled, at) | Short(compiled, at + 2) << 16);
  }
  // Absent (-1) or cancelled (-2): no colours.
  return value < 0 ? 0 : value;
}

std::vector<std::string> TerminfoFolders(std::string_view terminfo, std::string_view home,
                                         std::string_view terminfoDirs) {
  std::vector<std::string> folders;
  if (!terminfo.empty()) folders.emplace_back(terminfo);
  if (!home.empty()) folders.push_back(std::string(home) + "/.terminfo");
  // An empty entry stands for the system's folders, which follow anyway.
  while (!terminfoDirs.empty()) {
    const std::size_t colon = terminfoDirs.find(':');
    const std::string_view entry = terminfoDirs.substr(0, colon);
    if (!entry.empty()) folders.emplace_back(entry);
    terminfoDirs = colon == std::string_view::npos ? std::string_view() : terminfoDirs.substr(colon + 1);
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) folders.emplace_back(system);
  return folders;
}

std::vector<std::string> TerminfoPaths(std::string_view term, const std::vector<std::string>& folders) {
  // The name is a file name inside the folder, never a path out of it.
  if (term.empty() || term.front() == '.' || term.find('/') != std::string_view::npos) return {};
  // Each folder keeps a description under its name's first letter, or
  // (where file names ignore case) under that letter's code in hexadecimal.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term.front()));
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    for (const std::string& letter : {std::string(1, term.front()), std::string(hex)}) {
      paths.push_back(folder + "/" + letter + "/" + std::string(term));
    }
  }
  return paths;
}

}  // namespace korv::terminal
