/*
 * Checks how a terminal's number of colours is found, from the bytes of one compiled terminfo
 * description up to a lookup by name. The byte tests feed built descriptions straight to the
 * parser; the lookup tests write such bytes into scratch folders and pass the folder list in, so
 * the machine's own descriptions play no part. The last test has tic compile the descriptions, and
 * is skipped where tic does not run.
 */
#include "console/terminal/terminfo.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/terminfo_description.hpp"

namespace korv::terminal {
namespace {

using korv::testing::Compiled;
using korv::testing::Description;

TEST(Terminfo, TheColoursOfACompiledDescription) {
  struct Case {
    const char* what;
    std::string bytes;
    // A description that can be read but gives no colours is 0; bytes that are no whole
    // description are -1.
    int colours;
  };
  // Thirteen numbers fill indexes 0 to 12 and colors has index 13, so that case reads as absent.
  // 0x1000000 is 16777216, past the 32767 a signed 16-bit number holds, hence the wide form.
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
  // The empty entries in "/x::/y:" add no folder of their own: /x and /y stay neighbours and the
  // system folders come once, at the end.
  EXPECT_EQ(TerminfoFolders("/opt/ti", "/home/a", "/x::/y:"), wanted);
  EXPECT_EQ(TerminfoFolders("", "", ""), system);
}

// A scratch folder of descriptions, removed at the end.
struct Folder {
  Folder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/korv-terminfo-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  void Put(const std::string& letterFolder, const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(path + "/" + letterFolder);
    std::ofstream(path + "/" + letterFolder + "/" + name, std::ios::binary) << bytes;
  }
  std::string path;
};

TEST(Terminfo, TheFirstDescriptionFoundGivesTheColours) {
  Folder first;
  Folder second;
  first.Put("k", "korv-mono", Compiled({.colours = -1}));
  second.Put("k", "korv-mono", Compiled({.colours = 8}));
  // 6b is the hexadecimal code of k, the name's first letter.
  second.Put("6b", "korv-hex", Compiled({.colours = 256}));  // the layout of case-blind file systems
  second.Put("k", "korv-broken", "not a description");
  const std::vector<std::string> folders = {"/nonexistent", first.path, second.path};
  // The first folder's 0 ends the search; going on to the second would give 8.
  EXPECT_EQ(TerminfoColours("korv-mono", folders), 0);
  EXPECT_EQ(TerminfoColours("korv-hex", folders), 256);
  EXPECT_EQ(TerminfoColours("korv-broken", folders), -1);
  EXPECT_EQ(TerminfoColours("korv-none", folders), -1);
  EXPECT_EQ(TerminfoColours("", folders), -1);
  // A name is never a path out of the folder.
  second.Put("k", "x", Compiled({.colours = 8}));
  // Put together as folder, first letter and name, this is k/./../k/x, which leads to the file
  // just written: a lookup that took the name would return 8.
  EXPECT_EQ(TerminfoColours("../k/x", {second.path + "/k"}), -1);
  EXPECT_EQ(TerminfoColours("k/x", {second.path}), -1);
}

// What tic itself writes, with 16-bit numbers and, for a number that does not
// fit them, 32-bit ones.
TEST(Terminfo, DescriptionsCompiledByTic) {
  if (std::system("tic -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tic (ncurses-bin) not installed";
  Folder folder;
  const std::string source = folder.path + "/korv.src";
  // The temporary stream closes at the end of this statement, so tic reads a complete file.
  std::ofstream(source) << "korv-tic-mono|monochrome,\n\tam, cols#80, lines#24, bel=^G,\n"
                        << "korv-tic-8|eight colours,\n\tcolors#8, pairs#64, use=korv-tic-mono,\n"
                        << "korv-tic-direct|direct colour,\n\tcolors#0x1000000, pairs#0x10000, use=korv-tic-mono,\n";
  ASSERT_EQ(std::system(("tic -x -o " + folder.path + " " + source + " >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(TerminfoColours("korv-tic-mono", {folder.path}), 0);
  EXPECT_EQ(TerminfoColours("korv-tic-8", {folder.path}), 8);
  EXPECT_EQ(TerminfoColours("korv-tic-direct", {folder.path}), 0x1000000);
}

}  // namespace
}  // namespace korv::terminal
