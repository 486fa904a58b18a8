#include "platform/posix/terminal_environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "support/terminfo_description.hpp"

namespace korv::posix {
namespace {

using korv::testing::Compiled;

// A scratch folder of descriptions, removed at the end.
struct Folder {
  Folder() {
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

TEST(TerminfoFiles, TheFirstDescriptionFoundGivesTheColours) {
  Folder first;
  Folder second;
  first.Put("k", "korv-mono", Compiled({.colours = -1}));
  second.Put("k", "korv-mono", Compiled({.colours = 8}));
  second.Put("6b", "korv-hex", Compiled({.colours = 256}));  // the layout of case-blind file systems
  second.Put("k", "korv-broken", "not a description");
  const std::vector<std::string> folders = {"/nonexistent", first.path, second.path};
  EXPECT_EQ(TerminfoColours("korv-mono", folders), 0);
  EXPECT_EQ(TerminfoColours("korv-hex", folders), 256);
  EXPECT_EQ(TerminfoColours("korv-broken", folders), -1);
  EXPECT_EQ(TerminfoColours("korv-none", folders), -1);
  EXPECT_EQ(TerminfoColours("", folders), -1);
  // A name is never a path out of the folder.
  second.Put("k", "x", Compiled({.colours = 8}));
  EXPECT_EQ(TerminfoColours("../k/x", {second.path + "/k"}), -1);
  EXPECT_EQ(TerminfoColours("k/x", {second.path}), -1);
}

// What tic itself writes, with 16-bit numbers and, for a number that does not
// fit them, 32-bit ones.
TEST(TerminfoFiles, DescriptionsCompiledByTic) {
  if (std::system("tic -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tic (ncurses-bin) not installed";
  Folder folder;
  const std::string source = folder.path + "/korv.src";
  std::ofstream(source) << "korv-tic-mono|monochrome,\n\tam, cols#80, lines#24, bel=^G,\n"
                        << "korv-tic-8|eight colours,\n\tcolors#8, pairs#64, use=korv-tic-mono,\n"
                        << "korv-tic-direct|direct colour,\n\tcolors#0x1000000, pairs#0x10000, use=korv-tic-mono,\n";
  ASSERT_EQ(std::system(("tic -x -o " + folder.path + " " + source + " >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(TerminfoColours("korv-tic-mono", {folder.path}), 0);
  EXPECT_EQ(TerminfoColours("korv-tic-8", {folder.path}), 8);
  EXPECT_EQ(TerminfoColours("korv-tic-direct", {folder.path}), 0x1000000);
}

// An environment variable set for one test and put back after it.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~Variable() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// The kind is the environment's: its locale and colour variables, and the
// colours of the description TERM names in the folder TERMINFO names.
TEST(TerminalEnvironment, TheKindIsReadFromTheVariablesAndTheDescriptionTermNames) {
  Folder folder;
  folder.Put("k", "korv-mono", Compiled({.colours = -1}));
  folder.Put("k", "korv-colour", Compiled({.colours = 8}));
  const Variable terminfo("TERMINFO", folder.path.c_str());
  const Variable dirs("TERMINFO_DIRS", nullptr);
  const Variable all("LC_ALL", nullptr);
  const Variable ctype("LC_CTYPE", "en_GB.UTF-8");
  const Variable colourTerm("COLORTERM", "truecolor");
  const Variable noColour("NO_COLOR", nullptr);
  const Variable tmux("TMUX", nullptr);
  const Variable mlterm("MLTERM", nullptr);
  {
    const Variable term("TERM", "korv-colour");
    const terminal::TerminalKind kind = KindFromEnvironment();
    EXPECT_TRUE(kind.utf8);
    EXPECT_TRUE(kind.trueColour);
    EXPECT_TRUE(kind.colour);
  }
  {
    const Variable term("TERM", "korv-mono");
    EXPECT_FALSE(KindFromEnvironment().colour);
  }
  {
    const Variable term("TERM", "korv-colour");
    const Variable none("NO_COLOR", "1");
    EXPECT_FALSE(KindFromEnvironment().colour);
  }
}

}  // namespace
}  // namespace korv::posix
