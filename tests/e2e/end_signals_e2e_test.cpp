// SIGTERM and SIGHUP end dorvterm promptly whatever it is doing: while a child program
// has the terminal (the shell, a hot-key program that ignores the signal, dorvcfg), a
// transfer program runs in the terminal's window,
// while a script pauses (a long delay, a sendstring of "~"). The child is ended first,
// the log gets its closing line, the user's terminal is put back, and the status is
// 128 + the signal without a farewell.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "log_texts.h"
#include "scriptc/program_run.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;
namespace k = terminalKeys;

// The modem's answer to ATI: once it shows, the script has reached what follows it.
constexpr std::string_view identity = "DorvTerm built-in Telnet modem";

struct Session {
  TempDir dir;
  ConfigRecord config = ConfigRecord::defaults();
  std::unique_ptr<PtySession> pty;

  void start() {
    config.logOn = true;
    config.scriptPath = dir.path();
    ASSERT_EQ(writeConfigFile(config, dir.path()), 0);
    PtyOptions options;
    options.workingDirectory = dir.path();
    options.environment["SHELL"] = "/bin/sh";
    options.environment["COMSPEC"] = std::nullopt;
    options.environment["ENV"] = std::nullopt;
    options.environment["PS1"] = "dorv-shell$ ";
    pty = std::make_unique<PtySession>(std::vector<std::string>{DORVTERM}, options);
    ASSERT_TRUE(pty->waitForText("Alt-Z - Help")) << pty->screenText();
  }
  // A script that asks the modem who it is, waits for the answer, then pauses.
  void runScriptThatPauses(const std::string& pause) {
    dir.write("PAUSE.SOR", "sendstring ATI^M\nwaitforstring Telnet modem\n" + pause + "\n");
    const auto compiled = scriptc::testing::runDorvscom({"PAUSE"}, dir.path());
    ASSERT_NE(compiled.output.find("Compilation Completed !"), std::string::npos) << compiled.output;
    pty->send(k::f(9));
    ASSERT_TRUE(pty->waitForText("Only PAUSE Found")) << pty->screenText();
    pty->send(" ");
    ASSERT_TRUE(pty->waitForText(identity)) << pty->screenText();
    ASSERT_TRUE(pty->waitUntil([&] { return pty->rowText(25).find("SCR:") != std::string::npos; }));
  }
  // Waits for a child to write its process id into a file.
  pid_t pidIn(const std::string& name) {
    pid_t pid = 0;
    pty->waitUntil([&] {
      const std::string text = dir.exists(name) ? dir.readText(name) : std::string();
      if (text.empty() || text.back() != '\n') return false;
      pid = std::stoi(text);
      return true;
    });
    return pid;
  }
};

// Gone, or dead and waiting to be reaped by whoever took it over.
bool processGone(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t afterName = text.rfind(')');
  return afterName != std::string::npos && afterName + 2 < text.size() && text[afterName + 2] == 'Z';
}

struct EndCase {
  const char* name;
  int signal;
  // Brings the session to what the signal interrupts; returns a child's process id to
  // check for afterwards, or 0.
  std::function<pid_t(Session&)> bringAbout;
  // The loop gets back to end as Alt-X does; otherwise (a dialog waiting for a key)
  // the program ends where it stands, its files as they are.
  bool filesClosed = true;
};

class EndSignals : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndSignals, EndTheTerminalAtOnceWithTheChildAndTheFilesClosed) {
  Session session;
  session.config.hotKeyLetters = {'D', 0};
  session.config.hotKeyCommands = {"./stubborn.sh", ""};
  session.config.protocols[0] = {"Stubborn", "stubborn.sh", "", "", ""};
  session.dir.write("stubborn.sh", std::string_view("#!/bin/sh\ntrap '' TERM HUP\necho $$ > child.pid\nexec sleep 600\n"));
  ::chmod(session.dir.file("stubborn.sh").c_str(), 0755);
  session.start();
  const pid_t child = GetParam().bringAbout(session);
  if (HasFatalFailure()) return;

  session.pty->sendSignal(GetParam().signal);
  const auto status = session.pty->waitForExit(5000ms);
  ASSERT_TRUE(status) << "still running\n" << session.pty->screenText();
  EXPECT_TRUE(status->exited(128 + GetParam().signal)) << status->code << " " << status->signal;
  EXPECT_FALSE(session.pty->altScreen()) << session.pty->screenText();
  EXPECT_TRUE(session.pty->modesRestored());
  EXPECT_TRUE(session.pty->cursorVisible());
  EXPECT_EQ(session.pty->transcript().find("Thanks For Using DorvTerm"), std::string::npos);
  if (child > 0) {
    EXPECT_TRUE(session.pty->waitUntil([&] { return processGone(child); })) << "the child was left running";
  }
  const std::vector<std::string> texts = logTexts(session.dir.readText("Dorvane.Log"));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back() == "Log File Closed", GetParam().filesClosed) << texts.back();
}

INSTANTIATE_TEST_SUITE_P(
    WhateverRuns, EndSignals,
    ::testing::Values(
        EndCase{"TheShell", SIGTERM,
                [](Session& s) {
                  s.pty->send(k::alt('j'));
                  EXPECT_TRUE(s.pty->waitForText("dorv-shell$")) << s.pty->screenText();
                  // An interactive shell ignores SIGTERM: it has to be killed.
                  s.pty->send("echo $$ > shell.pid\r");
                  return s.pidIn("shell.pid");
                }},
        EndCase{"AHotKeyProgramIgnoringTheSignal", SIGHUP,
                [](Session& s) {
                  s.pty->send(k::ctrl('d'));
                  return s.pidIn("child.pid");
                }},
        EndCase{"ATransferProgramIgnoringTheSignal", SIGTERM,
                [](Session& s) {
                  s.pty->send(k::pgDn);
                  EXPECT_TRUE(s.pty->waitForText("DownLoad Using Protocol:")) << s.pty->screenText();
                  s.pty->send("1");
                  EXPECT_TRUE(s.pty->waitForText("Enter Parameters - FileNames:")) << s.pty->screenText();
                  s.pty->send(k::enter);
                  EXPECT_TRUE(s.pty->waitForText("[ TRANSFER ]")) << s.pty->screenText();
                  return s.pidIn("child.pid");
                }},
        EndCase{"Dorvcfg", SIGTERM,
                [](Session& s) {
                  s.pty->send(k::alt('g'));
                  EXPECT_TRUE(s.pty->waitForText("[ Press Any Key ]")) << s.pty->screenText();
                  return pid_t{0};
                }},
        EndCase{"AScriptDelayOfHalfAnHour", SIGHUP,
                [](Session& s) {
                  s.runScriptThatPauses("delay 32767");
                  return pid_t{0};
                }},
        EndCase{"ASendstringOfTildes", SIGTERM,
                [](Session& s) {
                  s.runScriptThatPauses("sendstring " + std::string(255, '~'));
                  return pid_t{0};
                }},
        EndCase{"ADialogWaitingForAKey", SIGHUP,
                [](Session& s) {
                  s.pty->send(k::alt('x'));
                  EXPECT_TRUE(s.pty->waitForText("[ E X I T ]")) << s.pty->screenText();
                  return pid_t{0};
                },
                false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace dorv::test
