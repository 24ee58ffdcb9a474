// The demo board's pages. Each page is a row of one table: the key that opens it, its
// line in the main menu and how to produce its bytes. A new page is one more row.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dorv::demobbs {

struct BoardOptions {
  int port = 2323;
  std::string boardName = "The Loopback Board";
  std::string artPath;                        // an .ans file or a folder of them
  std::string chatString = "SysOp Chat Mode";
  int floodMegabytes = 1;
  int maxCallers = 16;
  int idleSeconds = 600;
  uint32_t fastMenuKey = 0x00C0FFEE;          // the key the fast-menu page names
  // How fast the fast-menu page sends its own copy of the screen after the code, in
  // characters a second, as over a slow line; 0 sends it at once.
  int fastMenuCps = 480;
  // When set, the fast-menu page holds its screen after the code until this file exists,
  // and removes the file once the whole screen is sent: a caller's test steps the board.
  std::string fastMenuHold;
  bool askLogon = false;                      // ask name and password at connect
  std::string filesPath;                      // the file area: D sends its files, U receives into uploads/
  bool raw = false;                           // plain TCP: no Telnet, bytes as they are both ways
  char firstPage = 'W';                       // the page a caller gets at connect
  std::string inputRecord;                    // when set, every byte callers send is appended here
};

// What the board knows about one caller.
struct CallerInfo {
  int number = 0;
  std::string terminalType;  // from TTYPE, printable ASCII only
  int columns = 0;           // from NAWS
  int rows = 0;
  std::size_t nextArt = 0;   // the art page shows the files in turn
  std::string userName;      // from the log-on page
};

// The bytes of a page, produced a piece at a time so a large page never sits in memory.
class PageStream {
 public:
  virtual ~PageStream() = default;
  // Appends at most about max bytes of plain text (Telnet escaping comes later);
  // false once the page is complete. A page waiting for keys appends nothing and
  // returns true.
  virtual bool produce(std::string& out, std::size_t max) = 0;
  // A page that asks for input takes the caller's keys while it waits; any other key
  // chooses a page.
  virtual bool wantsKeys() const { return false; }
  virtual void key(uint8_t) {}
  // A page that reads a terminal's answer (a cursor report) takes escape sequences
  // too, byte by byte, while it wants keys.
  virtual bool takesSequences() const { return false; }
  // A paced page has bytes that fall due later: produce appends nothing until they do,
  // and the board comes back for them often.
  virtual bool paced() const { return false; }
  // A page that runs a program for the caller: the descriptor the board watches for
  // its output (-1: none). While it is there, the caller's data goes to input whole,
  // and programWritable is called when the descriptor takes more of it.
  virtual int programFd() const { return -1; }
  virtual void input(const char*, std::size_t) {}
  virtual std::size_t inputBacklog() const { return 0; }
  virtual void programWritable() {}
};

// A page whose text is known at once.
class TextStream final : public PageStream {
 public:
  explicit TextStream(std::string text) : text_(std::move(text)) {}
  bool produce(std::string& out, std::size_t max) override;

 private:
  std::string text_;
  std::size_t sent_ = 0;
};

// A head sent at once, then a body at so many characters a second from the moment the
// page opens, as a board's output reaches a caller over a slow line.
class PacedStream final : public PageStream {
 public:
  using Clock = std::chrono::steady_clock;
  // With a hold file the body waits for that file, its pace counted from then, and the
  // file is removed once the body is sent.
  PacedStream(std::string head, std::string body, int charactersPerSecond, Clock::time_point start = Clock::now(),
              std::string holdFile = {});
  bool produce(std::string& out, std::size_t max) override { return produceAt(out, max, Clock::now()); }
  bool produceAt(std::string& out, std::size_t max, Clock::time_point now);
  bool paced() const override { return true; }

 private:
  std::string head_;
  std::string body_;
  int cps_;
  Clock::time_point start_;
  std::string holdFile_;
  bool held_;
  bool headSent_ = false;
  std::size_t sent_ = 0;  // of the body
};

struct Page {
  char key;             // upper case; the caller may type either case
  const char* label;    // as shown in the main menu; null: named in another page's line
  std::unique_ptr<PageStream> (*open)(const BoardOptions&, CallerInfo&);
  bool hangsUp;         // the connection closes once the page is sent
};

const std::vector<Page>& pageTable();
// Pages a caller opens by key that the menu does not list, so the menu keeps its shape.
const std::vector<Page>& unlistedPageTable();
// A page of either table.
const Page* findPage(char key);

std::string welcomeBanner(const BoardOptions& options, const CallerInfo& caller);
std::string welcomeScreen(const BoardOptions& options, const CallerInfo& caller);
// Asks for a name and a password, echoing the name and stars for the password, then
// greets the caller. The text before comes first (the banner at connect).
std::unique_ptr<PageStream> openLogon(const BoardOptions& options, CallerInfo& caller, std::string before);
// The twelve bytes that name a stored screen by its key and erase themselves.
std::string fastMenuCode(uint32_t key);
// The fast-menu page's screen as the board draws it after the code, prompt included:
// what a screen database for the board stores under fastMenuKey. It stays inside rows
// 1-24 and never scrolls, so a 25-row screen and the terminal's 24-row window show it
// alike.
std::string fastMenuScreen(const BoardOptions& options);
// The main menu on a row of its own, after a blank row.
std::string menuScreen(const BoardOptions& options);
// The main menu's box alone, from the cursor's row on.
std::string menuBox(const BoardOptions& options);
std::string commandPrompt();

// The .ans files of the art path, sorted; the path itself when it names a file.
std::vector<std::string> artFiles(const std::string& artPath);
// The art of a file without its SAUCE record (everything from the first 1Ah on).
std::string artWithoutSauce(std::string bytes);

}  // namespace dorv::demobbs
