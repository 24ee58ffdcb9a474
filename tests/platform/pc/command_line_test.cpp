/*
 * Checks how a command line becomes a program to start and its list of arguments. An ordinary
 * program is started directly with its tail split at blanks, while a batch file or shell script
 * goes to an interpreter as -c and one line. The interpreter is chosen from the two strings each
 * test hands in.
 */
#include "platform/pc/command_line.h"

#include <gtest/gtest.h>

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

TEST(CommandLine, ALineSplitsAtItsFirstBlankAndItsTailAtBlanks) {
  const InterpreterEnvironment environment{"", "/bin/bash"};
  // In the tools/Run.Bat row two blanks come out as one, so the -c line is not a plain copy of the
  // typed text. A bare .BAT has nothing before its ending and counts as an ordinary program.
  const LineCase cases[] = {
      {"sz -b file.zip", "sz", {"-b", "file.zip"}},
      {"  rz  ", "rz", {}},
      {"rz   -e    -b", "rz", {"-e", "-b"}},
      {"MIRROR.BAT a b", "/bin/bash", {"-c", "MIRROR.BAT a b"}},
      {"backup.sh", "/bin/bash", {"-c", "backup.sh"}},
      {"tools/Run.Bat  x", "/bin/bash", {"-c", "tools/Run.Bat x"}},
      {".BAT x", ".BAT", {"x"}},
      {"batch x", "batch", {"x"}},
      {"", "", {}},
  };
  for (const LineCase& c : cases) {
    const ProgramLaunch launch = commandLineLaunch(c.commandLine, environment);
    EXPECT_EQ(launch.program, c.program) << c.commandLine;
    EXPECT_EQ(launch.arguments, c.arguments) << c.commandLine;
  }
}

TEST(CommandLine, AProgramAndItsTailGiven) {
  const ProgramLaunch launch = programLaunch("GET.BAT", "one two", {"cmd", ""});
  EXPECT_EQ(launch.program, "cmd");
  EXPECT_EQ(launch.arguments, (Arguments{"-c", "GET.BAT one two"}));
}

}  // namespace
}  // namespace dorv
