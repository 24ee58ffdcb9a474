/*
 * Runs real programs through HostProgramRunner and checks what it reports: whether the program
 * started, its exit code, the signal that ended it, or the errno that kept it from starting. The
 * launches meant to succeed go through /bin/sh, so each test writes its child's behaviour as one
 * command. Where the terminal matters, a counting TerminalHandOver is passed in; the other tests
 * pass null and lend nothing.
 */
#include "platform/host/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace dorv {
namespace {

class CountingHandOver final : public TerminalHandOver {
 public:
  void release() override {
    ++released;
    // Holds only while releases and retakes alternate: the first release compares 1 with 0 + 1,
    // but a second one before a retake would compare 2 with 1.
    EXPECT_EQ(released, retaken + 1);
  }
  void retake() override { ++retaken; }
  int released = 0;
  int retaken = 0;
};

// With -c the status of the command becomes the exit code of the shell, and so of the program run.
ProgramLaunch shell(const std::string& command) { return {"/bin/sh", {"-c", command}, "", -1, -1, ""}; }

TEST(ChildProcess, ItsExitCodeComesBackAndTheTerminalIsLentOnce) {
  CountingHandOver handOver;
  HostProgramRunner runner(&handOver);
  const ProgramResult result = runner.run(shell("exit 3"));
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(handOver.released, 1);
  EXPECT_EQ(handOver.retaken, 1);
}

TEST(ChildProcess, AProgramThatIsNotThereDoesNotStartAndSaysWhy) {
  CountingHandOver handOver;
  HostProgramRunner runner(&handOver);
  const ProgramResult missing = runner.run({"dorv-no-such-program", {}, "", -1, -1, ""});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.startErrno, ENOENT);
  EXPECT_EQ(handOver.retaken, 1);  // the terminal comes back all the same

  TempDir dir;
  dir.write("plain", std::string_view("not a program"));
  // The file exists but may not be executed, so the errno is EACCES and not the ENOENT of a
  // missing program.
  const ProgramResult notExecutable = runner.run({dir.file("plain"), {}, "", -1, -1, ""});
  EXPECT_FALSE(notExecutable.started);
  EXPECT_EQ(notExecutable.startErrno, EACCES);
}

TEST(ChildProcess, AChildKilledByASignalReportsIt) {
  HostProgramRunner runner(nullptr);
  // $$ is the shell's own process id, so the shell itself dies of the signal instead of exiting
  // with a code.
  const ProgramResult result = runner.run(shell("kill -TERM $$"));
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.signal, SIGTERM);
  // A death by signal still gives a nonzero exit code, by the shells' convention: 128 + 15 = 143
  // for SIGTERM.
  EXPECT_EQ(result.exitCode, 128 + SIGTERM);
}

TEST(ChildProcess, ItRunsInItsDirectoryOnTheLineItIsGiven) {
  TempDir dir;
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  // Five bytes fit in the pipe's buffer, so this write does not wait for a reader that has yet to
  // start.
  ASSERT_EQ(::write(toChild[1], "line\n", 5), 5);
  ::close(toChild[1]);

  HostProgramRunner runner(nullptr);
  ProgramLaunch launch = shell("read word; echo \"$word $(pwd)\"; touch here");
  launch.directory = dir.path();
  launch.inputFd = toChild[0];
  launch.outputFd = fromChild[1];
  const ProgramResult result = runner.run(launch);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0);

  std::string out(256, '\0');
  const ssize_t n = ::read(fromChild[0], out.data(), out.size());
  ::close(fromChild[0]);
  ASSERT_GT(n, 0);
  out.resize(static_cast<std::size_t>(n));
  // The temporary directory may be reached through a symbolic link; canonical gives the resolved
  // path to compare with what pwd prints.
  EXPECT_EQ(out, "line " + std::filesystem::canonical(dir.path()).string() + "\n");
  EXPECT_TRUE(dir.exists("here"));
}

TEST(ChildProcess, TheParentsIgnoredInterruptIsPutBack) {
  // With a null new action sigaction only reads the current one, so the test itself changes
  // nothing.
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  HostProgramRunner runner(nullptr);
  runner.run(shell("exit 0"));
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace dorv
