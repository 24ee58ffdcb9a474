// dorvterm in a pseudo-terminal dialling ssh:// through its built-in modem, against a
// throw-away sshd on 127.0.0.1: the remote side's ANSI screen, typed data, NO CARRIER
// when it exits, a changed host key refused before anything is sent (with its reason in
// the redial window when dialled from the directory), and the call's socket closed by a
// hang-up and by a refused login.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/blank_dial_table.h"
#include "support/local_sshd.h"
#include "support/pty_session.h"
#include "support/tcp_sockets.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"
#include "terminal/dialing/phone_file.h"

namespace dorv::test {
namespace {

struct SshCall {
  explicit SshCall(const std::string& command) : sshd(command) {}

  bool ready() const { return sshd.ready(); }
  // The program's directory: its configuration and a ports file that points the SSH
  // calls at the test's keys and known_hosts.
  // The program's directory holds its configuration and a ports file that takes the
  // user's keys from the test's directory; the home directory is the test's too, so
  // known_hosts is its ~/.ssh/known_hosts.
  void prepare(const std::string& knownHosts) {
    ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0);
    std::filesystem::create_directories(home.file(".ssh"));
    home.write(".ssh/known_hosts", knownHosts);
    dir.write("dorvterm.ports", "COM1 = modem\nSSH KEYS = " + sshd.userKeyDirectory() + "\n");
  }
  // Entry 1 of the directory is "SSH Board" on 555-2222, a number the ports file leads
  // to the server; the configuration logs to calls.log.
  void prepareDirectory(ConfigRecord record, const std::string& password = {}) {
    record.logOn = true;
    record.logFileName = "calls.log";
    record.phoneDirPath = dir.path();
    record.defaultPhoneFile = "DorvTerm";
    ASSERT_EQ(writeConfigFile(record, dir.path()), 0);
    dir.write("dorvterm.ports", "COM1 = modem\nSSH KEYS = " + sshd.userKeyDirectory() +
                                    "\nDIAL 555-2222 = ssh://root@127.0.0.1:" + std::to_string(sshd.port()) + "\n");
    DialTable table = blankDialTable();
    DialEntry& entry = table.entry(1);
    entry.name = "SSH Board";
    entry.phoneNumber = "555-2222";
    entry.password = password;
    ASSERT_TRUE(writePhoneFile(dir.file("DorvTerm.FON"), table));
  }
  // A known_hosts line that gives the server a key of its own: a changed host key. The
  // key is made in keyDir.
  void otherHostKeyLine(const TempDir& keyDir, std::string& line) const {
    ASSERT_EQ(std::system(("ssh-keygen -q -t ed25519 -N '' -f " + keyDir.file("k") + " >/dev/null 2>&1").c_str()), 0);
    std::ifstream in(keyDir.file("k.pub"));
    std::string keyType, key;
    in >> keyType >> key;
    line = "[127.0.0.1]:" + std::to_string(sshd.port()) + " " + keyType + " " + key + "\n";
  }
  std::string knownHosts() const { return home.readText(".ssh/known_hosts"); }
  std::string log() const { return dir.readText("calls.log"); }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    o.environment["HOME"] = home.path();
    o.environment["SSH_AUTH_SOCK"] = std::nullopt;  // the test's keys only
    return o;
  }
  // Once the modem has answered the init string, the dial command for the server.
  void dialFrom(PtySession& pty) const {
    ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
    pty.send("ATDTssh://root@127.0.0.1:" + std::to_string(sshd.port()) + "\r");
  }
  static bool online(PtySession& pty) { return pty.rowText(25).find(" Online ") != std::string::npos; }
  static bool offline(PtySession& pty) { return pty.rowText(25).find("Offline ") != std::string::npos; }
  bool socketClosed(PtySession& pty) const {
    return pty.waitUntil([&] { return tcpSocketsTo(pty.pid(), sshd.port()) == 0; });
  }

  LocalSshd sshd;
  TempDir dir;
  TempDir home;
};

TEST(SshModemE2e, TheRemoteSidesScreenThenNoCarrierWhenItExits) {
  TempDir remote;
  SshCall call("printf '\\033[2J\\033[1;1H\\033[1;33;44m SSH BOARD \\033[0m\\r\\nName? '; read name; "
               "printf 'Hello, %s' \"$name\" > " + remote.file("said") + "; printf 'Bye, %s' \"$name\"");
  if (!call.ready()) GTEST_SKIP() << "needs root and openssh-server";
  call.prepare(call.sshd.knownHostsLine());
  PtySession pty({DORVTERM}, call.options());
  ASSERT_NO_FATAL_FAILURE(call.dialFrom(pty));
  ASSERT_TRUE(pty.waitForText("SSH BOARD")) << pty.screenText();
  EXPECT_TRUE(pty.waitUntil([&] { return SshCall::online(pty); })) << pty.screenText();
  EXPECT_EQ(pty.rowText(1), " SSH BOARD");
  EXPECT_EQ(pty.cellAt(2, 1).foreground.index, 11);  // bright yellow on blue
  EXPECT_EQ(pty.cellAt(2, 1).background.index, 4);
  ASSERT_TRUE(pty.waitForText("Name?")) << pty.screenText();

  pty.send("Ann\r");
  ASSERT_TRUE(pty.waitForText("Bye, Ann")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("NO CARRIER")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return SshCall::offline(pty); })) << pty.screenText();
  EXPECT_EQ(remote.readText("said"), "Hello, Ann");

  leaveDorvterm(pty);
}

TEST(SshModemE2e, AChangedHostKeyIsRefusedWithTheReasonAndNothingSent) {
  TempDir remote;
  SshCall call("touch " + remote.file("ran") + "; cat > " + remote.file("typed"));
  if (!call.ready()) GTEST_SKIP() << "needs root and openssh-server";
  std::string wrongKey;
  ASSERT_NO_FATAL_FAILURE(call.otherHostKeyLine(remote, wrongKey));
  call.prepare(wrongKey);
  PtySession pty({DORVTERM}, call.options());
  ASSERT_NO_FATAL_FAILURE(call.dialFrom(pty));
  ASSERT_TRUE(pty.waitForText("NO CARRIER")) << pty.screenText();
  const std::string screen = pty.screenText();
  const auto reason = screen.find("HOST KEY CHANGED\n");
  ASSERT_NE(reason, std::string::npos) << screen;
  EXPECT_EQ(screen.find("NO CARRIER"), reason + 17) << screen;  // the next line
  EXPECT_TRUE(SshCall::offline(pty)) << screen;
  pty.send("secret\r");
  EXPECT_FALSE(remote.exists("ran"));
  EXPECT_FALSE(remote.exists("typed"));
  EXPECT_EQ(call.knownHosts(), wrongKey);
  leaveDorvterm(pty);
}

// Dialled from the directory, the modem's reason for a failed call is the redial
// window's result beside the failure string, and it is logged.
TEST(SshModemE2e, TheReasonAFailedCallGivesIsShownInTheRedialWindowAndLogged) {
  SshCall call("sleep 30");
  if (!call.ready()) GTEST_SKIP() << "needs root and openssh-server";
  TempDir other;
  std::string otherKey;
  ASSERT_NO_FATAL_FAILURE(call.otherHostKeyLine(other, otherKey));
  call.prepare(otherKey);
  ASSERT_NO_FATAL_FAILURE(call.prepareDirectory(ConfigRecord::defaults()));

  PtySession pty({DORVTERM, "1"}, call.options());
  ASSERT_TRUE(pty.waitForText("Last Attempt Result: HOST KEY CHANGED - NO CARRIER")) << pty.screenText();
  pty.send(test::terminalKeys::esc);
  ASSERT_TRUE(pty.waitForText("[ DIALING DIRECTORY ]")) << pty.screenText();
  pty.send(test::terminalKeys::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("[ DIALING DIRECTORY ]") == std::string::npos; }))
      << pty.screenText();
  leaveDorvterm(pty);
  EXPECT_NE(call.log().find("Dial Failed: SSH Board: HOST KEY CHANGED"), std::string::npos) << call.log();
}

TEST(SshModemE2e, HangingUpClosesTheCallsSocket) {
  SshCall call("printf 'SSH BOARD\\r\\n'; sleep 60");
  if (!call.ready()) GTEST_SKIP() << "needs root and openssh-server";
  call.prepare(call.sshd.knownHostsLine());
  PtySession pty({DORVTERM}, call.options());
  ASSERT_NO_FATAL_FAILURE(call.dialFrom(pty));
  ASSERT_TRUE(pty.waitForText("SSH BOARD")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return SshCall::online(pty); })) << pty.screenText();
  EXPECT_EQ(tcpSocketsTo(pty.pid(), call.sshd.port()), 1);

  pty.send(test::terminalKeys::alt('h'));
  ASSERT_TRUE(pty.waitForText("Hang Up - Are You Sure: ")) << pty.screenText();
  pty.send(test::terminalKeys::enter);
  ASSERT_TRUE(pty.waitUntil([&] { return SshCall::offline(pty); })) << pty.screenText();
  EXPECT_TRUE(call.socketClosed(pty)) << "the hung-up call's socket is still open";
  leaveDorvterm(pty);
}

TEST(SshModemE2e, ARefusedLoginClosesItsSocket) {
  SshCall call("printf 'SSH BOARD'; sleep 60");
  if (!call.ready()) GTEST_SKIP() << "needs root and openssh-server";
  call.prepare(call.sshd.knownHostsLine());
  TempDir noKeys;
  call.dir.write("dorvterm.ports", "COM1 = modem\nSSH KEYS = " + noKeys.path() + "\n");
  PtySession pty({DORVTERM}, call.options());
  ASSERT_NO_FATAL_FAILURE(call.dialFrom(pty));
  ASSERT_TRUE(pty.waitForText("LOGIN REFUSED")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("NO CARRIER")) << pty.screenText();
  EXPECT_TRUE(call.socketClosed(pty)) << "the refused call's socket is still open";
  leaveDorvterm(pty);
}

// A directory entry whose number the ports file leads to ssh://, dialled from the
// command line: the call logs on with the user's key, and the entry's password, handed
// to the modem for the login, shows nowhere.
TEST(SshModemE2e, ADirectoryEntryDialsSshAndItsPasswordShowsNowhere) {
  SshCall call("read line; printf '\\033[1;33;44m SSH BOARD \\033[0m'; sleep 30");
  if (!call.ready()) GTEST_SKIP() << "needs root and openssh-server";
  call.prepare(call.sshd.knownHostsLine());
  ConfigRecord record = ConfigRecord::defaults();
  record.userName = "Demo Caller";
  ASSERT_NO_FATAL_FAILURE(call.prepareDirectory(record, "Tr0ub4dor"));

  PtySession pty({DORVTERM, "1"}, call.options());
  ASSERT_TRUE(pty.waitForText("Press Any Key To Continue")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitUntil([&] { return SshCall::online(pty); })) << pty.screenText();
  pty.send("go\r");
  ASSERT_TRUE(pty.waitForText("SSH BOARD")) << pty.screenText();
  EXPECT_EQ(pty.transcript().find("Tr0ub4dor"), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(leaveDorvterm(pty));
  EXPECT_EQ(pty.transcript().find("Tr0ub4dor"), std::string::npos);
  EXPECT_NE(call.log().find("Connected To: SSH Board"), std::string::npos) << call.log();
  EXPECT_EQ(call.log().find("Tr0ub4dor"), std::string::npos);
}

}  // namespace
}  // namespace dorv::test
