// Runs the real dorv_demobbs and calls it over loopback.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on one wait, counted afresh each time, so a silent board makes a check fail after
// about ten seconds instead of hanging the run.
constexpr auto patience = std::chrono::seconds(10);

// Telnet command bytes. decode() relies on their order: WILL, WONT, DO and DONT are 251 to 254, so
// one comparison with WILL covers the four verbs once 255 has been ruled out.
constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr unsigned char ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31;

// The board as a child process; stopped with SIGTERM when the test ends.
class Board {
 public:
  explicit Board(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    // The child sends its standard output into the pipe, then becomes the board. If execv fails it
    // leaves through _exit(127), so the copied test program runs no exit handlers and no further
    // tests.
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      static std::string program = DEMOBBS_PROGRAM;
      argv.push_back(program.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the port.
    std::string line;
    auto deadline = Clock::now() + patience;
    // Polls in steps of 100 ms so the deadline is looked at even when nothing arrives. A board
    // that exits early ends the loop too: the parent has closed its own write end, so read then
    // returns 0.
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(out[0], &c, 1) != 1) break;
      line += c;
    }
    ::close(out[0]);
    auto colon = line.rfind(':');
    if (line.starts_with("dorv_demobbs listening on 127.0.0.1:") && colon != std::string::npos)
      port_ = std::stoi(line.substr(colon + 1));
  }
  ~Board() {
    // The guard matters: kill with pid -1 would signal every process the user may signal. waitpid
    // then blocks until the board has ended, so no zombie is left behind.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  int port() const { return port_; }
  // True while the process runs.
  bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A raw caller: keeps every byte received, and the text with Telnet commands removed.
class Call {
 public:
  explicit Call(int port) {
    // Close-on-exec keeps a program started later from inheriting the socket and holding the
    // connection open after this object is gone.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Call() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return connected_; }

  // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end the
  // whole test program. A failed ASSERT here leaves only send(); the test itself goes on.
  void send(std::string_view bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }

  // Reads until the text holds needle; false on timeout or close.
  bool waitFor(std::string_view needle) {
    // Searches all text since the last forget(), so an earlier screen matches too; call forget()
    // first when waiting for a second "Command".
    return readUntil([&] { return text_.find(needle) != std::string::npos; });
  }
  // The same, looking at what a terminal shows: the escape sequences taken out.
  bool waitForShown(std::string_view needle) {
    return readUntil([&] { return shown().find(needle) != std::string::npos; });
  }
  std::string shown() const {
    std::string out;
    // An escape sequence is dropped through its first letter: "\x1b[1;33mName" gives "Name". One
    // still cut off at the end of text_ adds nothing.
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] != '\x1b') {
        out += text_[i];
        continue;
      }
      while (i + 1 < text_.size() && !std::isalpha(static_cast<unsigned char>(text_[i + 1]))) ++i;
      ++i;
    }
    return out;
  }
  // The same, looking at the bytes as received, Telnet commands included.
  bool waitForRaw(std::string_view needle) {
    return readUntil([&] { return raw_.find(needle) != std::string::npos; });
  }
  // Reads until the board closes the connection.
  bool waitClosed() {
    // The condition is never met, so this reads on until the board closes or patience runs out;
    // what came before the close is by then in text_, ready to be checked.
    readUntil([] { return false; });
    return closed_;
  }
  const std::string& raw() const { return raw_; }
  const std::string& text() const { return text_; }
  std::size_t textSize() const { return text_.size(); }
  // Clears only the text. raw_ still holds the whole call, and state_ must survive, as a Telnet
  // command may be half received.
  void forget() { text_.clear(); }

 private:
  bool readUntil(const std::function<bool()>& done) {
    auto deadline = Clock::now() + patience;
    // done() is tested before closed_, so a needle that arrived just before the close still
    // counts.
    while (!done()) {
      if (closed_ || Clock::now() > deadline) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[65536];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        continue;
      }
      raw_.append(buffer, static_cast<std::size_t>(n));
      // state_ carries over between calls, so a command split across two recv calls is still taken
      // out of the text.
      for (ssize_t i = 0; i < n; ++i) decode(static_cast<unsigned char>(buffer[i]));
    }
    return true;
  }

  void decode(unsigned char c) {
    // State 0 is text, 1 follows an IAC, 2 awaits the option byte of a verb, 3 is inside a
    // sub-negotiation and 4 follows an IAC there. FF FB 01 48 goes through 1, 2 and 0 and leaves
    // only "H".
    switch (state_) {
      case 0:
        if (c == IAC) state_ = 1; else text_ += static_cast<char>(c);
        break;
      case 1:
        if (c == IAC) { text_ += '\xff'; state_ = 0; }
        else if (c >= WILL) state_ = 2;
        else if (c == SB) state_ = 3;
        else state_ = 0;
        break;
      case 2: state_ = 0; break;
      case 3: if (c == IAC) state_ = 4; break;
      // Only SE ends the sub-negotiation; a doubled IAC inside it returns to state 3.
      case 4: state_ = (c == SE) ? 0 : 3; break;
    }
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  int state_ = 0;
  std::string raw_;
  std::string text_;
};

std::string command(unsigned char verb, unsigned char option) {
  return std::string{static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
}

TEST(DemoBoard, WelcomesACallerAndGSaysGoodbyeAndCloses) {
  // Port 0 has the system pick a free port, which Board learns from the program's first line.
  Board board({"--port", "0"});
  ASSERT_GT(board.port(), 0);
  Call call(board.port());
  ASSERT_TRUE(call.connected());
  ASSERT_TRUE(call.waitFor("Command"));
  EXPECT_NE(call.text().find("Welcome to The Loopback Board"), std::string::npos);
  EXPECT_NE(call.text().find("\x1b[2J"), std::string::npos);
  EXPECT_NE(call.text().find('\xC9'), std::string::npos) << "CP437 box";
  // Looked up in raw(), since decode() leaves no command in text().
  for (auto [verb, option] : {std::pair{WILL, ECHO_}, {WILL, SGA}, {DO, TTYPE}, {DO, NAWS}})
    EXPECT_NE(call.raw().find(command(verb, option)), std::string::npos) << int(verb) << " " << int(option);

  call.send("g");
  EXPECT_TRUE(call.waitClosed());
  EXPECT_NE(call.text().find("Goodbye from The Loopback Board"), std::string::npos);
}

TEST(DemoBoard, ServesSeveralCallersAtOnce) {
  Board board({"--port", "0"});
  ASSERT_GT(board.port(), 0);
  std::vector<std::unique_ptr<Call>> calls;
  for (int i = 0; i < 4; ++i) calls.push_back(std::make_unique<Call>(board.port()));
  for (auto& call : calls) ASSERT_TRUE(call->waitFor("Command"));
  // Each one is its own session: the last to hang up is still served.
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    calls[i]->send("G");
    EXPECT_TRUE(calls[i]->waitClosed());
  }
  calls.back()->forget();
  calls.back()->send("C");
  EXPECT_TRUE(calls.back()->waitFor("SysOp Chat Mode"));
}

TEST(DemoBoard, LearnsTerminalTypeAndWindowSize) {
  Board board({"--port", "0"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.send(command(WILL, TTYPE));
  // In this sub-negotiation 1 asks for the type (SEND); the answer below carries 0 (IS).
  const std::string ttypeSend = {char(IAC), char(SB), char(TTYPE), 1, char(IAC), char(SE)};
  ASSERT_TRUE(call.waitForRaw(ttypeSend)) << "the board asks for the terminal type";
  call.send(std::string{char(IAC), char(SB), char(TTYPE), 0} + "ANSI" + std::string{char(IAC), char(SE)});
  // Width and height take two bytes each, high byte first: 0, 80 is 80 columns and 0, 24 is 24
  // rows.
  call.send(command(WILL, NAWS) + std::string{char(IAC), char(SB), char(NAWS), 0, 80, 0, 24, char(IAC), char(SE)});
  call.forget();
  call.send("i");
  ASSERT_TRUE(call.waitFor("Command"));
  EXPECT_NE(call.text().find("Terminal type ANSI"), std::string::npos) << call.text();
  EXPECT_NE(call.text().find("80 x 24"), std::string::npos);
}

TEST(DemoBoard, ChatPageSendsTheConfiguredString) {
  Board board({"--port", "0", "--chat", "Sysop breaking in for a chat"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  call.send("c");
  EXPECT_TRUE(call.waitFor("Sysop breaking in for a chat"));
}

TEST(DemoBoard, ThroughputPageSendsTheMegabytes) {
  Board board({"--port", "0", "--megabytes", "3"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  call.send("T");
  ASSERT_TRUE(call.waitFor("End of 3 MB flood."));
  EXPECT_GE(call.textSize(), std::size_t{3} << 20);
}

TEST(DemoBoard, ArtPageSendsTheArtWithoutItsSauce) {
  std::string corpus = CORPUS_DIR "/ansi/burps";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus beside the checkout";
  Board board({"--port", "0", "--art", corpus});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  call.send("A");
  ASSERT_TRUE(call.waitFor("A shows the next piece"));
  // Relies on bs-alove.ans being the piece the first A shows, and on it containing the byte 1A:
  // without one, resize(npos) would throw.
  std::ifstream in(corpus + "/bs-alove.ans", std::ios::binary);
  std::string art{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  art.resize(art.find('\x1a'));
  EXPECT_NE(call.text().find(art), std::string::npos);
  EXPECT_EQ(call.text().find('\x1a'), std::string::npos) << "nothing from the end-of-file byte on";
}

TEST(DemoBoard, AsksForNameAndPasswordAtConnect) {
  Board board({"--port", "0", "--ask-logon"});
  Call call(board.port());
  ASSERT_TRUE(call.waitForShown("Name: "));
  EXPECT_NE(call.text().find("Welcome to The Loopback Board"), std::string::npos);
  call.send("Sam Sysop\r\n");
  ASSERT_TRUE(call.waitForShown("Password: "));
  EXPECT_NE(call.text().find("Sam Sysop"), std::string::npos) << "the name is echoed";
  call.send("g-secret\r");  // letters of a password never choose a page
  ASSERT_TRUE(call.waitFor("Command"));
  EXPECT_NE(call.text().find("Welcome, Sam Sysop!"), std::string::npos);
  EXPECT_EQ(call.text().find("g-secret"), std::string::npos);
  call.send("G");
  EXPECT_TRUE(call.waitClosed());
}

TEST(DemoBoard, FastMenuAndZmodemPages) {
  Board board({"--port", "0", "--fast-menu-key", "12345678", "--fast-menu-cps", "0"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  call.send("f");
  ASSERT_TRUE(call.waitFor("Fast menu screen 12345678"));
  // 12345678h is cut from the top into four groups of 7 bits and one of 4: 09, 0D, 0A, 67 and 8.
  // Each gets the high bit set and a backspace after it; a space and a backspace close the code.
  const std::string code = "\x89\b\x8d\b\x8a\b\xe7\b\x88\b \b";  // 12345678h by its bits
  EXPECT_EQ(call.text().find(code), 0u) << "the code comes first";
  call.forget();
  call.send("z");
  ASSERT_TRUE(call.waitFor("no file to send"));
  // The literal is split because "\x18B" would be read as one longer hex escape.
  EXPECT_NE(call.text().find("**\x18" "B00000000000000\r\x8a\x11"), std::string::npos);
  // What a receiver answers is the protocol's, not keys, until it cancels.
  call.forget();
  // The header's B is also the bell page's key, so a board that took these bytes as keys would
  // send the "bells" text checked for below.
  call.send("**\x18" "B0100000023be50\r\x8a\x11");
  call.send(std::string(10, '\x18') + std::string(10, '\b'));
  ASSERT_TRUE(call.waitFor("Download cancelled."));
  EXPECT_EQ(call.text().find("bells"), std::string::npos) << call.text();
  ASSERT_TRUE(call.waitFor("Command"));
}

TEST(DemoBoard, FastMenuPageSendsItsScreenAtItsPaceAfterTheCode) {
  Board board({"--port", "0", "--fast-menu-cps", "2000"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  const auto asked = Clock::now();
  call.send("f");
  ASSERT_TRUE(call.waitFor(" \b"));
  const auto codeCame = Clock::now();
  ASSERT_TRUE(call.waitFor("(M = menu)"));
  const auto screenCame = Clock::now();
  // About 4 kB at 2000 characters a second: the code first, the screen two seconds on
  // at the soonest.
  EXPECT_LE(codeCame, screenCame);
  // 1500 ms at 2000 characters a second is 3000 characters, less than the screen's size, which
  // leaves room for timing differences.
  EXPECT_GT(screenCame - asked, std::chrono::milliseconds(1500));
  EXPECT_EQ(call.text().find("\x80\b\xb0\b\x9f\b\xfe\b\x8e\b \b"), 0u) << "C0FFEEh by its bits";
}

TEST(DemoBoard, WritesItsFastMenuScreenForTheDatabase) {
  dorv::TempDir dir;
  const std::string file = dir.file("fastmenu.ans");
  const std::string run = std::string(DEMOBBS_PROGRAM) + " --name 'Test Board' --write-fast-menu " + file;
  ASSERT_EQ(std::system(run.c_str()), 0);
  std::ifstream in(file, std::ios::binary);
  const std::string screen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(screen.starts_with("\x1b[0m\x1b[2J")) << screen.substr(0, 20);
  EXPECT_NE(screen.find("Test Board - Fast Menu"), std::string::npos);
  EXPECT_NE(screen.find("Fast menu screen 00C0FFEE"), std::string::npos);
  const std::string bad = std::string(DEMOBBS_PROGRAM) + " --write-fast-menu /nonexistent-dir/x.ans 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
}

TEST(DemoBoard, CursorKeysDoNotOpenPages) {
  Board board({"--port", "0"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  call.send("\x1b[A\x1b[C\x1bOA\x1b[1;5D");  // their letters are A, C and D
  // Sent last on the same connection: by the time its page comes, the board has read the cursor
  // keys as well.
  call.send("i");
  ASSERT_TRUE(call.waitFor("Terminal type"));
  EXPECT_EQ(call.text().find("No ANSI art"), std::string::npos);
  EXPECT_EQ(call.text().find("SysOp Chat Mode"), std::string::npos);
}

TEST(DemoBoard, SurvivesGarbage) {
  Board board({"--port", "0"});
  // The fixed seed gives the same bytes on each run, so a failure can be repeated; the generator
  // runs on between rounds, so their junk differs.
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    Call call(board.port());
    ASSERT_TRUE(call.connected());
    std::string junk(200000, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    // A sub-negotiation that never ends, and a flood of requests to answer.
    junk += std::string{char(IAC), char(SB), char(TTYPE)} + std::string(50000, 'x');
    for (int i = 0; i < 2000; ++i) junk += command(DO, static_cast<unsigned char>(i % 256));
    call.send(junk);
  }
  ASSERT_TRUE(board.alive());
  Call after(board.port());
  EXPECT_TRUE(after.waitFor("Welcome to"));
}

TEST(DemoBoard, RefusesAnOptionItDoesNotKnow) {
  Board board({"--port", "0"});
  Call call(board.port());
  ASSERT_TRUE(call.waitFor("Command"));
  call.forget();
  call.send(command(DO, 200));
  call.send(command(WILL, 201));
  call.send("m");
  ASSERT_TRUE(call.waitFor("Main Menu"));
  ASSERT_TRUE(call.waitFor("Command"));
  EXPECT_NE(call.raw().find(command(WONT, 200)), std::string::npos);
  EXPECT_NE(call.raw().find(command(DONT, 201)), std::string::npos);
}

TEST(DemoBoard, BadOptionsStopTheProgram) {
  // 70000 is above the largest port, 65535; --bogus is unknown; the last --port lacks its value.
  for (std::vector<std::string> args : {std::vector<std::string>{"--port", "70000"}, {"--bogus", "1"}, {"--port"}}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      std::vector<char*> argv{const_cast<char*>(DEMOBBS_PROGRAM)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(DEMOBBS_PROGRAM, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // A failed execv gives 127, not 2, so a program that can't be started doesn't pass as a
    // refusal.
    EXPECT_EQ(WEXITSTATUS(status), 2) << args[0];
  }
}

}  // namespace
