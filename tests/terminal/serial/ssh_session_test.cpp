/*
 * Exercises outgoing SSH calls, from parsing the dial string to closing the socket. The parsing
 * test runs alone, while the session tests share a fixture that runs a local SSH server with a
 * scripted remote command and writes a known_hosts file for each set of options. A test connects a
 * socket, passes it to open() with a target and options, and checks the SshSetup result. Where the
 * call connects, bytes then move through send() and receive(), with poll() on the session's
 * descriptor between empty reads.
 */
#include "terminal/serial/ssh_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <fstream>

#include "support/local_sshd.h"

namespace dorv {
namespace {

TEST(SshTarget, TheDialStringNamesUserHostAndPort) {
  struct Case {
    const char* text;
    bool valid;
    const char* user;
    const char* host;
    uint16_t port;
  };
  // The scheme matches in either case, a missing port becomes 22, a missing user becomes an empty
  // string, and an IPv6 host loses its brackets. Port 0, a port beyond 65535, trailing characters
  // after the port and an empty host each reject the whole string.
  const Case cases[] = {
      {"ssh://sysop@bbs.example.org", true, "sysop", "bbs.example.org", 22},
      {"SSH://guest@127.0.0.1:2222", true, "guest", "127.0.0.1", 2222},
      {"ssh://bbs.example.org:2022/", true, "", "bbs.example.org", 2022},
      {"ssh://me@[::1]:2200", true, "me", "::1", 2200},
      {"ssh://me@host:0", false, "", "", 0},
      {"ssh://me@host:99999", false, "", "", 0},
      {"ssh://me@host:22x", false, "", "", 0},
      {"ssh://", false, "", "", 0},
      {"ssh://me@", false, "", "", 0},
      {"telnet://host", false, "", "", 0},
      {"bbs.example.org", false, "", "", 0},
  };
  for (const Case& c : cases) {
    const std::optional<SshTarget> target = parseSshTarget(c.text);
    ASSERT_EQ(target.has_value(), c.valid) << c.text;
    if (!target) continue;
    EXPECT_EQ(target->user, c.user) << c.text;
    EXPECT_EQ(target->host, c.host) << c.text;
    EXPECT_EQ(target->port, c.port) << c.text;
  }
}

// Reads until the text has arrived or the channel ends; bounded by a deadline.
std::string receiveUntil(SshSession& session, std::string_view wanted, bool* ended = nullptr) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The search covers all the text so far, so a match split across two reads is still found. On a
  // time-out the partial text is returned, which is why callers check the result themselves.
  while (std::chrono::steady_clock::now() < deadline && got.find(wanted) == std::string::npos) {
    uint8_t buffer[4096];
    const ssize_t n = session.receive(buffer, sizeof buffer);
    if (n < 0) {
      if (ended) *ended = true;
      break;
    }
    // Zero means nothing has arrived yet, unlike a negative result, which ends the loop. The short
    // poll lets the deadline be checked again about every 50 ms.
    if (n > 0) {
      got.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
      continue;
    }
    pollfd p{session.fd(), POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  return got;
}

class SshSessionTest : public ::testing::Test {
 protected:
  // The remote command greets, blocks until it gets a line, repeats that line after "got:", then
  // sends the bytes FF 00 and exits. Tests rely on that pause to find the line quiet.
  SshSessionTest() : sshd("printf '\\033[1;32mWELCOME\\033[0m\\r\\n'; read line; printf 'got:%s\\r\\n' \"$line\"; printf '\\377\\000\\r\\n'") {}
  void SetUp() override {
    // Skipping here keeps the test body from running without a server.
    if (!sshd.ready()) GTEST_SKIP() << "needs root and openssh-server";
  }
  SshOptions options(const std::string& knownHosts) {
    SshOptions o;
    o.sshDirectory = sshd.userKeyDirectory();
    o.knownHostsFile = dir.file("known_hosts");
    // Opening the stream truncates the file, so a later call in the same test replaces the earlier
    // entries, including any key a session stored.
    std::ofstream(o.knownHostsFile) << knownHosts;
    o.timeoutSeconds = 10;
    return o;
  }
  SshTarget target() const { return {"root", "127.0.0.1", sshd.port()}; }

  LocalSshd sshd;
  TempDir dir;
};

TEST_F(SshSessionTest, AKnownHostWithTheUsersKeyGivesTheRemoteShellEightBitClean) {
  SshSession session;
  ASSERT_EQ(session.open(sshd.connectSocket(), target(), options(sshd.knownHostsLine())), SshSetup::connected);
  EXPECT_NE(receiveUntil(session, "WELCOME").find("\x1b[1;32mWELCOME"), std::string::npos);
  const std::string line = "abc\r";
  ASSERT_EQ(session.send(reinterpret_cast<const uint8_t*>(line.data()), line.size()), 4);
  bool ended = false;
  // The script doesn't send "never", so this reads on until the channel ends and sets the flag.
  const std::string rest = receiveUntil(session, "never", &ended);
  EXPECT_NE(rest.find("got:abc"), std::string::npos);
  // The explicit length keeps the NUL, which would otherwise end the string.
  EXPECT_NE(rest.find(std::string("\xff\x00", 2)), std::string::npos);  // no IAC layer
  EXPECT_TRUE(ended);  // the remote side exited
}

// The receiver sleeps on what these say: one that says yes with nothing waiting makes
// it spin through its waits.
TEST_F(SshSessionTest, ASessionSaysItHasSomethingToWriteOrReadOnlyWhenItHas) {
  SshSession session;
  ASSERT_EQ(session.open(sshd.connectSocket(), target(), options(sshd.knownHostsLine())), SshSetup::connected);
  // Stopping at "WELCOME" could leave the colour reset and line end unread, and dataWaiting()
  // could then rightly say yes.
  ASSERT_NE(receiveUntil(session, "\n").find("WELCOME"), std::string::npos);  // the line's end
  // The far end now waits for a line: nothing to read, and the socket took all we sent.
  EXPECT_FALSE(session.writePending());
  EXPECT_FALSE(session.dataWaiting());
  const std::string line = "abc\r";
  ASSERT_EQ(session.send(reinterpret_cast<const uint8_t*>(line.data()), line.size()), 4);
  EXPECT_FALSE(session.writePending());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!session.dataWaiting() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{session.fd(), POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  uint8_t buffer[64];
  EXPECT_GT(session.receive(buffer, sizeof buffer), 0);  // what it said waits is there
}

TEST_F(SshSessionTest, AnUnknownHostKeyIsRefusedUnlessFirstUseIsAllowed) {
  SshSession refused;
  EXPECT_EQ(refused.open(sshd.connectSocket(), target(), options("")), SshSetup::hostKeyUnknown);
  EXPECT_FALSE(refused.open());

  SshOptions firstUse = options("");
  firstUse.acceptNewHostKey = true;
  SshSession accepted;
  EXPECT_EQ(accepted.open(sshd.connectSocket(), target(), firstUse), SshSetup::connected);
  // Accepting the new key must also record it in the file.
  std::ifstream in(firstUse.knownHostsFile);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(stored.empty());
}

TEST_F(SshSessionTest, AChangedHostKeyIsRefused) {
  TempDir other;
  ASSERT_EQ(std::system(("ssh-keygen -q -t ed25519 -N '' -f " + other.file("k") + " >/dev/null 2>&1").c_str()), 0);
  std::ifstream in(other.file("k.pub"));
  // A public key file holds type, key and comment; the first two are what a known_hosts entry
  // needs after the host.
  std::string type, key;
  in >> type >> key;
  SshSession session;
  // The entry names this very host and port in the bracketed form used for ports other than 22,
  // but with another key, so the result is "changed" and not "unknown".
  EXPECT_EQ(session.open(sshd.connectSocket(), target(),
                         options("[127.0.0.1]:" + std::to_string(sshd.port()) + " " + type + " " + key + "\n")),
            SshSetup::hostKeyChanged);
}

TEST_F(SshSessionTest, AUserWithoutAnAcceptedKeyIsRefused) {
  // The host key is right here, so the failure can come from the login alone.
  SshOptions o = options(sshd.knownHostsLine());
  TempDir empty;
  o.sshDirectory = empty.path();
  SshSession session;
  EXPECT_EQ(session.open(sshd.connectSocket(), target(), o), SshSetup::authenticationFailed);
}

// The socket a descriptor names, to tell later whether the number still names it.
ino_t socketInode(int fd) {
  struct stat s {};
  // A closed descriptor makes fstat fail and gives 0.
  return ::fstat(fd, &s) == 0 ? s.st_ino : 0;
}

TEST_F(SshSessionTest, EveryWayASessionEndsClosesItsSocket) {
  TempDir empty;
  struct Case {
    const char* what;
    std::string knownHosts;
    std::string keys;
    SshSetup setup;
  };
  const Case cases[] = {
      {"a call hung up", sshd.knownHostsLine(), sshd.userKeyDirectory(), SshSetup::connected},
      {"an unknown host", "", sshd.userKeyDirectory(), SshSetup::hostKeyUnknown},
      {"a refused login", sshd.knownHostsLine(), empty.path(), SshSetup::authenticationFailed},
  };
  for (const Case& c : cases) {
    const int fd = sshd.connectSocket();
    ASSERT_GE(fd, 0) << c.what;
    // Taken before open(), since a refused setup has already closed the socket when open()
    // returns.
    const ino_t inode = socketInode(fd);
    SshSession session;
    SshOptions o = options(c.knownHosts);
    o.sshDirectory = c.keys;
    ASSERT_EQ(session.open(fd, target(), o), c.setup) << c.what;
    if (c.setup == SshSetup::connected) {
      EXPECT_EQ(socketInode(fd), inode) << "the call holds its socket";
      session.close();
    }
    // The session is still in scope, so its destructor can't be what closed the socket. If the
    // number was reused meanwhile, the inode differs too.
    EXPECT_NE(socketInode(fd), inode) << c.what << ": the socket is still open";
  }
}

}  // namespace
}  // namespace dorv
