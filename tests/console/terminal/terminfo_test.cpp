/*
 * Checks three terminfo helpers: reading the colour count from a description's bytes, listing the
 * folders to search, and building the file paths to try. The tests work on strings and byte images
 * made in memory, so no installed terminfo database affects the results.
 */
#include "console/terminal/terminfo.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/terminfo_description.hpp"

namespace korv::terminal {
namespace {

using korv::testing::Compiled;

TEST(Terminfo, TheColoursOfACompiledDescription) {
  struct Case {
    const char* what;
    std::string bytes;
    int colours;
  };
  // A result of 0 means a readable description without a usable count, while -1 means the bytes
  // are no whole description. The colour count is number 13 counting from 0, so 13 numbers (0 to
  // 12) end just before it.
  const Case cases[] = {
      {"eight colours", Compiled({.colours = 8}), 8},
      {"256 colours", Compiled({.colours = 256}), 256},
      {"no colors capability", Compiled({.colours = -1}), 0},
      {"cancelled", Compiled({.colours = -2}), 0},
      {"odd names and booleans: the numbers start on an even byte",
       Compiled({.names = "korv-test", .colours = 16, .booleanCount = 2}), 16},
      {"fewer numbers than colors's place", Compiled({.colours = 8, .numberCount = 13}), 0},
      {"32-bit numbers", Compiled({.colours = 0x1000000, .wideNumbers = true}), 0x1000000},
      {"32-bit numbers, absent", Compiled({.colours = -1, .wideNumbers = true}), 0},
      {"no description", "#!/bin/sh\necho not terminfo\n", -1},
      {"cut short", Compiled({.colours = 8}).substr(0, 40), -1},
      {"empty", "", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ColoursInDescription(c.bytes), c.colours) << c.what;
}

TEST(Terminfo, TheFoldersAreSearchedInTheOrderOfNcurses) {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> wanted = {"/opt/ti", "/home/a/.terminfo", "/x", "/y"};
  wanted.insert(wanted.end(), system.begin(), system.end());
  // The empty entries in "/x::/y:" add no folder, and the system folders come once, last.
  EXPECT_EQ(TerminfoFolders("/opt/ti", "/home/a", "/x::/y:"), wanted);
  // An empty home must not yield "/.terminfo".
  EXPECT_EQ(TerminfoFolders("", "", ""), system);
}

TEST(Terminfo, TheFilesTriedAreTheNameUnderItsLetterThenUnderItsLettersCodeInEachFolder) {
  struct Case {
    const char* term;
    std::vector<std::string> folders;
    std::vector<std::string> paths;
  };
  // 'x' is 0x78 and 'E' is 0x45, hence the folders 78 and 45.
  const Case cases[] = {
      {"xterm", {"/a", "/b"}, {"/a/x/xterm", "/a/78/xterm", "/b/x/xterm", "/b/78/xterm"}},
      {"Eterm", {"/a"}, {"/a/E/Eterm", "/a/45/Eterm"}},
      {"xterm", {}, {}},
      // A name is never a path out of the folder.
      {"", {"/a"}, {}},
      {"../k/x", {"/a"}, {}},
      {"k/x", {"/a"}, {}},
      {".hidden", {"/a"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminfoPaths(c.term, c.folders), c.paths) << c.term;
}

}  // namespace
}  // namespace korv::terminal
