/*
 * Runs real programs through HostProgramRunner in its two modes and checks what comes back. run()
 * lends the user's terminal to the child, waits for it to end and takes the terminal back, even
 * when the start failed. start() returns a WatchedProgram instead, which has a terminal of its
 * own; the test then polls ended(), collects output, types keys or sends signals, and reads
 * result() once it is over. The children are mostly small shell commands, and those with helpers
 * write a pid to a file so the test can check that process separately.
 */
#include "platform/host/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace dorv {
namespace {

// Stands in for the user's terminal and counts both halves of the hand-over. The check in
// release() demands that each earlier loan was returned before the next one begins.
class CountingHandOver final : public TerminalHandOver {
 public:
  void release() override {
    ++released;
    EXPECT_EQ(released, retaken + 1);
  }
  void retake() override { ++retaken; }
  int released = 0;
  int retaken = 0;
};

// Neither a directory nor descriptors are given here; a test that needs them sets those fields on
// the launch it gets back.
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
  // This file exists but may not be executed, so the reason differs from the one above: EACCES,
  // not ENOENT.
  const ProgramResult notExecutable = runner.run({dir.file("plain"), {}, "", -1, -1, ""});
  EXPECT_FALSE(notExecutable.started);
  EXPECT_EQ(notExecutable.startErrno, EACCES);
}

TEST(ChildProcess, AChildKilledByASignalReportsIt) {
  HostProgramRunner runner(nullptr);
  const ProgramResult result = runner.run(shell("kill -TERM $$"));
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.signal, SIGTERM);
  // A death by signal also gets an exit code in the shell's manner: SIGTERM is 15, so 143.
  EXPECT_EQ(result.exitCode, 128 + SIGTERM);
}

TEST(ChildProcess, ItRunsInItsDirectoryOnTheLineItIsGiven) {
  TempDir dir;
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  // The input is written before the child exists. Five bytes fit in the pipe's buffer, so this
  // cannot block, and the newline ends the child's read.
  ASSERT_EQ(::write(toChild[1], "line\n", 5), 5);
  ::close(toChild[1]);

  HostProgramRunner runner(nullptr);
  ProgramLaunch launch = shell("read word; echo \"$word $(pwd)\"; touch here");
  launch.directory = dir.path();
  launch.inputFd = toChild[0];
  launch.outputFd = fromChild[1];
  // run() returns only after the child has ended, so its short output is already waiting in the
  // pipe. The parent's write end is closed before the read below, which therefore cannot hang if
  // the child wrote nothing.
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
  // The path is made canonical because pwd may print the directory with symbolic links resolved.
  EXPECT_EQ(out, "line " + std::filesystem::canonical(dir.path()).string() + "\n");
  EXPECT_TRUE(dir.exists("here"));
}

TEST(ChildProcess, TheParentsIgnoredInterruptIsPutBack) {
  // With a null new action, sigaction only reads the current one, so looking before and after the
  // run changes nothing itself.
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  HostProgramRunner runner(nullptr);
  runner.run(shell("exit 0"));
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Looks at a watched program until it ends, gathering what it wrote; each look after
// the first waits a little, as the terminal's window does between ticks.
std::string untilEnded(WatchedProgram& program) {
  std::string output;
  while (!program.ended()) {
    output += program.takeOutput();
    ::usleep(5000);
  }
  // Output can arrive between the last take in the loop and ended() turning true, so one more take
  // is needed or the tail would be lost. The loop has no limit of its own: the caller must have a
  // program that ends.
  return output + program.takeOutput();
}

// A watched shell command started in dir that writes a pid to the file named pidFile.
struct PidWritingChild {
  PidWritingChild(const std::string& command, TempDir& dir, const std::string& pidFile) {
    ProgramLaunch launch = shell(command);
    launch.directory = dir.path();
    program = runner.start(launch, failure);
    // After a failed start, program stays null and pid 0. Tests must assert program before using
    // either.
    if (!program) return;
    while (!dir.readText(pidFile).ends_with("\n")) ::usleep(5000);
    // The file can exist before the number is in it. Waiting for the final newline keeps stoi from
    // seeing an empty or half-written pid.
    pid = std::stoi(dir.readText(pidFile));
  }

  // Declared before program, so it is destroyed after it.
  HostProgramRunner runner{nullptr};
  ProgramResult failure;
  std::unique_ptr<WatchedProgram> program;
  pid_t pid = 0;
};

// Whether a process has gone, or is a zombie for its parent's parent to reap, within
// about two seconds.
bool goneOrZombieSoon(pid_t pid) {
  auto goneOrZombie = [pid] {
    // The state letter follows the name's closing parenthesis, as in "1234 (sleep) Z 1". An empty
    // read counts as the process being gone.
    const std::string state = TempDir::readFile("/proc/" + std::to_string(pid) + "/stat");
    return state.empty() || state.find(") Z") != std::string::npos;
  };
  for (int i = 0; i < 2000; ++i) {
    if (goneOrZombie()) return true;
    ::usleep(1000);
  }
  return goneOrZombie();
}

TEST(WatchedChild, ItsTerminalIsItsStandardErrorAndItsKeysAndTheTerminalStaysLent) {
  CountingHandOver handOver;
  HostProgramRunner runner(&handOver);
  ProgramResult failure;
  std::unique_ptr<WatchedProgram> program =
      runner.start(shell("test -t 2 && echo on-its-terminal >&2; read key < /dev/tty; echo \"got $key\" >&2; exit 4"),
                   failure);
  ASSERT_TRUE(program);
  // The terminal turns the carriage return into the newline that read waits for. The key may be
  // typed before the shell reads, as the terminal keeps it until then.
  program->type("k\r");
  const std::string output = untilEnded(*program);
  // What is typed is not echoed among what the program writes.
  EXPECT_EQ(output, "on-its-terminal\r\ngot k\r\n");
  EXPECT_EQ(program->result().exitCode, 4);
  EXPECT_EQ(handOver.released, 0);  // the user's terminal stayed with the terminal program
}

TEST(WatchedChild, CtrlCTypedOnItsTerminalInterruptsIt) {
  HostProgramRunner runner(nullptr);
  ProgramResult failure;
  // exec puts sleep in the shell's own process, so the result shows the signal that ended sleep
  // and not a shell's exit code for it. The word "ready" tells the test that the child is running
  // before it types.
  std::unique_ptr<WatchedProgram> program = runner.start(shell("echo ready >&2; exec sleep 60"), failure);
  ASSERT_TRUE(program);
  std::string output;
  while (output.find("ready") == std::string::npos && !program->ended()) output += program->takeOutput();
  // Byte 3 is the terminal's interrupt character. The terminal itself makes SIGINT of it for the
  // foreground group; the test never calls signal().
  program->type("\x03");
  untilEnded(*program);
  EXPECT_EQ(program->result().signal, SIGINT);
}

TEST(WatchedChild, ASignalReachesItsWholeGroup) {
  TempDir dir;
  // $! is the pid of the background sleep, and wait keeps the shell alive beside it. Signalling
  // the shell alone would leave that sleep running.
  PidWritingChild child("sleep 60 & echo $! > helper; wait", dir, "helper");
  ASSERT_TRUE(child.program);
  child.program->signal(SIGTERM);
  untilEnded(*child.program);
  EXPECT_EQ(child.program->result().signal, SIGTERM);
  EXPECT_TRUE(goneOrZombieSoon(child.pid)) << "the helper did not get the signal";
}

TEST(WatchedChild, AHelperLeftRunningAfterItWasToldToStopIsKilled) {
  TempDir dir;
  // An ignored signal stays ignored across exec, so the sleep disregards both TERM and HUP. The
  // single quotes leave $$ to the inner shell, whose pid the sleep then keeps.
  PidWritingChild child("sh -c 'trap \"\" TERM HUP; echo $$ > helper; exec sleep 60' & wait", dir, "helper");
  ASSERT_TRUE(child.program);
  child.program->signal(SIGTERM);
  untilEnded(*child.program);
  EXPECT_TRUE(goneOrZombieSoon(child.pid)) << "the helper that ignored the request is left running";
}

TEST(WatchedChild, AProgramThatIsNotThereDoesNotStartAndSaysWhy) {
  HostProgramRunner runner(nullptr);
  ProgramResult failure;
  EXPECT_FALSE(runner.start({"dorv-no-such-program", {}, "", -1, -1, ""}, failure));
  EXPECT_FALSE(failure.started);
  EXPECT_EQ(failure.startErrno, ENOENT);
}

TEST(WatchedChild, OneDroppedBeforeItEndedIsKilled) {
  TempDir dir;
  // The child ignores TERM, so dropping the handle has to end it by stronger means.
  PidWritingChild child("trap '' TERM; echo $$ > pid; exec sleep 60", dir, "pid");
  ASSERT_TRUE(child.program);
  child.program.reset();
  // Signal 0 only asks whether the pid exists. A zombie would still answer, so a failure here
  // shows that the child was reaped too.
  EXPECT_NE(::kill(child.pid, 0), 0) << "killed and reaped";
}

}  // namespace
}  // namespace dorv
