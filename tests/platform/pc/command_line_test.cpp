#include "platform/pc/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace dorv {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, TheInterpreterIsComspecThenShellThenSh) {
  EXPECT_EQ(commandInterpreter({"/usr/bin/zsh", "/bin/bash"}), "/usr/bin/zsh");
  EXPECT_EQ(commandInterpreter({"", "/bin/bash"}), "/bin/bash");
  EXPECT_EQ(commandInterpreter({"", ""}), "/bin/sh");
  const ProgramLaunch shell = interpreterLaunch({"", "/bin/bash"});
  EXPECT_EQ(shell.program, "/bin/bash");
  EXPECT_TRUE(shell.arguments.empty());
}

struct LineCase {
  const char* commandLine;
  const char* program;
  Arguments arguments;
};

// A start directory holding batch files and a program; a search path holding one more.
struct ProgramPlaces {
  ProgramPlaces() {
    for (const char* name : {"MIRROR.BAT", "backup.sh", "HELLO.SH", "lister", "it's.sh"}) executable(start, name);
    executable(path, "onpath.sh");
    executable(path, "tool");
  }
  static void executable(const TempDir& dir, const std::string& name) {
    dir.write(name, std::string_view("exit 0\n"));
    std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
  }
  TempDir start, path;
  InterpreterEnvironment environment() const { return {"", "/bin/bash", path.path()}; }
  std::string quoted(const std::string& name) const { return "'" + start.file(name) + "'"; }
};

TEST(CommandLine, ALineSplitsAtItsFirstBlankAndItsTailAtBlanks) {
  const ProgramPlaces places;
  const LineCase cases[] = {
      {"sz -b file.zip", "sz", {"-b", "file.zip"}},
      {"  rz  ", "rz", {}},
      {"rz   -e    -b", "rz", {"-e", "-b"}},
      {"MIRROR.BAT a b", "/bin/bash", {"-c", places.quoted("MIRROR.BAT") + " a b"}},
      {"backup.sh", "/bin/bash", {"-c", places.quoted("backup.sh")}},
      {"tools/Run.Bat  x", "/bin/bash", {"-c", "tools/Run.Bat x"}},
      {".BAT x", ".BAT", {"x"}},
      {"batch x", "batch", {"x"}},
      {"", "", {}},
  };
  for (const LineCase& c : cases) {
    const ProgramLaunch launch = commandLineLaunch(c.commandLine, places.environment(), places.start.path());
    EXPECT_EQ(launch.program, c.program) << c.commandLine;
    EXPECT_EQ(launch.arguments, c.arguments) << c.commandLine;
  }
}

TEST(CommandLine, AProgramIsLookedForInTheStartDirectoryThenOnThePath) {
  const ProgramPlaces places;
  const std::string lister = places.start.file("lister");
  const LineCase cases[] = {
      // The start directory first, whatever the letter case of the name.
      {"hello.sh x", "/bin/bash", {"-c", places.quoted("HELLO.SH") + " x"}},
      {"LISTER -l", lister.c_str(), {"-l"}},
      // A name in the path stays for the interpreter, or exec, to find there.
      {"onpath.sh y", "/bin/bash", {"-c", "onpath.sh y"}},
      {"tool", "tool", {}},
      // Found nowhere: launched as it stands, so that starting it fails as missing.
      {"GONE.SH z", "GONE.SH", {"z"}},
      // A quote in the start directory's path cannot break out of its word.
      {"it's.sh", "/bin/bash", {"-c", "'" + places.start.path() + "/it'\\''s.sh'"}},
  };
  for (const LineCase& c : cases) {
    const ProgramLaunch launch = commandLineLaunch(c.commandLine, places.environment(), places.start.path());
    EXPECT_EQ(launch.program, c.program) << c.commandLine;
    EXPECT_EQ(launch.arguments, c.arguments) << c.commandLine;
  }
}

TEST(CommandLine, AProgramAndItsTailGiven) {
  const ProgramPlaces places;
  const ProgramLaunch launch = programLaunch("GET.BAT", "one two", {"cmd", "", places.path.path()}, places.path.path());
  EXPECT_EQ(launch.program, "GET.BAT");  // nowhere to be found
  const ProgramLaunch found = programLaunch("MIRROR.BAT", "one two", {"cmd", ""}, places.start.path());
  EXPECT_EQ(found.program, "cmd");
  EXPECT_EQ(found.arguments, (Arguments{"-c", places.quoted("MIRROR.BAT") + " one two"}));
}

}  // namespace
}  // namespace dorv
