/*
 * Builds the board's pages and the two tables that tie a key to one. findPage looks a key up, and
 * the entry's open function returns a stream whose produce() hands over bytes and says whether
 * more will come. Fixed pages compose their whole text first and give it to a TextStream; the
 * logon and the size probe go on from what key() receives, and the fast menu is released by the
 * clock. What must outlast a page, such as the logon name or the next art piece, is kept in
 * CallerInfo.
 */
#include "pages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ansi_builder.h"
#include "asking_stream.h"
#include "byte_pages.h"
#include "greeting_pages.h"
#include "long_page_stream.h"
#include "message_list_page.h"
#include "music_page.h"
#include "screen_codes_page.h"
#include "file_transfer.h"

namespace dorv::demobbs {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t maxArtBytes = 1 << 20;  // an art file is a few kilobytes; never load a huge one
// The label of the B page states this number in words of its own, so the two must change together.
constexpr std::size_t bellBurst = 200;

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A file that cannot be opened gives an empty string, and a longer one is cut at the limit. A
// short read sets the stream's fail state, which does not matter here: gcount tells how many bytes
// came.
std::string readArt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  bytes.resize(maxArtBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::unique_ptr<PageStream> openWelcome(const BoardOptions& options, CallerInfo& caller) {
  return std::make_unique<TextStream>(welcomeScreen(options, caller) + commandPrompt());
}

std::unique_ptr<PageStream> openMenu(const BoardOptions& options, CallerInfo&) {
  return std::make_unique<TextStream>(menuScreen(options) + commandPrompt());
}

std::unique_ptr<PageStream> openArt(const BoardOptions& options, CallerInfo& caller) {
  AnsiBuilder b;
  b.clearScreen();
  // The folder is read again at each visit, so the list may have shrunk since nextArt was set.
  // That is why the index is reduced by the present size before use: with 3 files, 2 shows the
  // last and sets nextArt to 0.
  std::vector<std::string> files = artFiles(options.artPath);
  if (files.empty()) {
    b.colour(lightRed).text("No ANSI art here: start the board with --art FILE-OR-FOLDER.").newLine();
  } else {
    const std::string& file = files[caller.nextArt % files.size()];
    caller.nextArt = (caller.nextArt + 1) % files.size();
    b.text(artWithoutSauce(readArt(file)));
    b.reset().newLine().colour(darkGray).text("[" + fs::path(file).filename().string() + "]  A shows the next piece.");
    b.newLine();
  }
  return std::make_unique<TextStream>(b.reset().take() + commandPrompt());
}

std::unique_ptr<PageStream> openChat(const BoardOptions& options, CallerInfo&) {
  AnsiBuilder b;
  b.newLine().colour(yellow, blue).text(options.chatString).reset().newLine();
  b.colour(lightCyan).text("SysOp: Hello there! This is a demonstration chat; nobody is typing.").newLine();
  return std::make_unique<TextStream>(b.reset().take() + commandPrompt());
}

// Coloured lines of CP437 text, to measure how fast a terminal takes a long page.
std::string floodLine(std::size_t n) {
  static constexpr char shades[] = {cp437::lightShade, cp437::mediumShade, cp437::darkShade, cp437::fullBlock};
  AnsiBuilder b;
  b.colour(static_cast<int>(9 + n % 7), static_cast<int>(n % 8 == 7 ? 0 : n % 8));
  std::string label = " " + std::to_string(n) + " ";
  b.text(label);
  // Shades fill up from the label to column 72, and the eight characters after them make 80.
  // Adding n moves the pattern one place per line, which gives diagonals.
  for (std::size_t i = label.size(); i < 72; ++i) b.text(std::string(1, shades[(i + n) % 4]));
  b.colour(lightGray).text(" \xB3\xC4\xC5\xDA\xBF\xC0\xD9").newLine();
  return b.take();
}

std::unique_ptr<PageStream> openFlood(const BoardOptions& options, CallerInfo&) {
  AnsiBuilder b;
  b.reset().newLine().colour(white).text("End of " + std::to_string(options.floodMegabytes) + " MB flood.");
  b.reset().newLine();
  return std::make_unique<LongPageStream>(options.floodMegabytes, floodLine, b.take() + commandPrompt());
}

std::unique_ptr<PageStream> openInfo(const BoardOptions&, CallerInfo& caller) {
  AnsiBuilder b;
  b.clearScreen().colour(white, blue).box(10, 4, 60, 7);
  b.moveTo(12, 5).text("Caller number ").text(std::to_string(caller.number));
  b.moveTo(12, 6).text("Terminal type ").text(caller.terminalType.empty() ? "(not told)" : caller.terminalType);
  b.moveTo(12, 7).text("Window size   ");
  if (caller.columns > 0)
    b.text(std::to_string(caller.columns) + " x " + std::to_string(caller.rows));
  else
    b.text("(not told)");
  // The name is there only after a logon in this call. Cut to 24 characters and starting after
  // "Name " in column 40, it ends by column 68, inside the box that starts at 10 and is 60 wide.
  if (!caller.userName.empty()) b.moveTo(40, 5).text("Name ").text(caller.userName.substr(0, 24));
  b.moveTo(12, 8).text("Box drawing   \xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xB0\xB1\xB2\xDB");
  b.reset().moveTo(1, 12);
  return std::make_unique<TextStream>(b.take() + commandPrompt());
}

// What today's boards send: the size probe (cursor far down and right, then a position
// request), whose answer the page shows, normal intensity inside a line, a line erased
// whole, the arrow glyphs of a key help and a bell.
class TodaysCodesStream final : public AskingStream {
 public:
  // Cursor moves stop at the window's edge, so the position reported after them is the window's
  // size.
  TodaysCodesStream() : AskingStream("\x1b[2J\x1b[H\x1b[255B\x1b[255C\x1b[6n") {}

  // The awaited answer is itself an escape sequence, so its bytes have to reach key().
  bool takesSequences() const override { return true; }

  // The answer is ESC [ row ; column R; anything else ends the wait unanswered.
  void key(uint8_t k) override {
    // The length of report_ serves as the parser's state: ESC counts only as the first byte, [
    // only as the second, and digits and semicolons only after those.
    const bool partOfReport = (report_.empty() && k == 0x1b) || (report_.size() == 1 && k == '[') ||
                              (report_.size() >= 2 && ((k >= '0' && k <= '9') || k == ';'));
    if (partOfReport) {
      report_ += static_cast<char>(k);
      return;
    }
    std::string size = "(no answer)";
    const std::size_t separator = report_.find(';');
    // The report gives the row first and the page shows columns first: ESC [ 25;80 R leaves the
    // separator at index 4, so "80" follows it, "25" stands before it, and the text is "80 x 25".
    if (k == 'R' && report_.size() > 2 && separator != std::string::npos)
      size = report_.substr(separator + 1) + " x " + report_.substr(2, separator - 2);
    finish(body(size));
  }

 private:
  static std::string body(const std::string& size) {
    // Goes back to the top left first, because the probe left the cursor in the far corner.
    std::string text = "\x1b[H\x1b[0m";
    text += "\x1b[1;36mname \x1b[22;36mLocalhost\x1b[0m\r\n";
    text += "Your screen: " + size + "\r\n";
    text += "This line is erased\x1b[2K\r\n";
    text += "\x18\x19\x1e\x1f: move\r\n";
    text += "Bell:\x07 rings\r\n";
    return text + commandPrompt();
  }

  std::string report_;
};

std::unique_ptr<PageStream> openTodaysCodes(const BoardOptions&, CallerInfo&) {
  return std::make_unique<TodaysCodesStream>();
}

// Name and password, one line each, with the editing keys a caller expects.
class LogonStream final : public AskingStream {
 public:
  // The stream keeps references to the options and the caller, so both must outlive it; before is
  // shown ahead of the first prompt.
  LogonStream(const BoardOptions& options, CallerInfo& caller, std::string before)
      : AskingStream(std::move(before) + namePrompt()), options_(options), caller_(caller) {}

  void key(uint8_t k) override {
    if (k == '\r') return finishLine();
    // Terminals send either code for the backspace key. The echo steps back, overwrites the
    // character with a space and steps back again; on an empty line nothing is sent, so the prompt
    // is not eaten away.
    if (k == 0x08 || k == 0x7f) {
      if (!line_.empty()) {
        line_.pop_back();
        send("\b \b");
      }
      return;
    }
    if (k < 0x20 || line_.size() >= maxLine) return;  // LF and NUL after CR end here too
    line_ += static_cast<char>(k);
    // The board does the echoing, so the password's letters are replaced here, before they go out.
    send(std::string(1, step_ == Step::password ? '*' : static_cast<char>(k)));
  }

 private:
  enum class Step { name, password, done };
  static constexpr std::size_t maxLine = 40;

  // The prompts change colour inside their words, as boards send them: a script that
  // waits for "Name:" or "Password:" sees the letters only.
  static std::string namePrompt() {
    AnsiBuilder b;
    b.newLine().colour(lightCyan).text("N").colour(cyan).text("ame").colour(white).text(": ");
    return b.take();
  }
  static std::string passwordPrompt() {
    AnsiBuilder b;
    b.newLine().colour(lightGreen).text("Pass").colour(green).text("word").colour(white).text(": ");
    return b.take();
  }

  // An empty name asks again, while an empty password is accepted. Once the step is done neither
  // branch applies, so a further Enter sends nothing.
  void finishLine() {
    if (step_ == Step::name) {
      if (line_.empty()) {
        send(namePrompt());
        return;
      }
      caller_.userName = line_;
      step_ = Step::password;
      send(passwordPrompt());
    } else if (step_ == Step::password) {
      // Any password will do on a demonstration board; it is neither kept nor shown.
      step_ = Step::done;
      AnsiBuilder b;
      b.newLine().colour(yellow).text("Welcome, " + caller_.userName + "! You are logged on to " + options_.boardName + ".");
      finish(b.reset().newLine().take() + menuScreen(options_) + commandPrompt());
    }
    // Needed between the steps: otherwise the name would stand at the front of the password, and
    // backspace would rub into it. It also drops the password.
    line_.clear();
  }

  const BoardOptions& options_;
  CallerInfo& caller_;
  std::string line_;
  Step step_ = Step::name;
};

std::unique_ptr<PageStream> openLogonPage(const BoardOptions& options, CallerInfo& caller) {
  return openLogon(options, caller, {});
}

// The code is the head and goes out at once; only the screen after it is paced or held.
std::unique_ptr<PageStream> openFastMenu(const BoardOptions& options, CallerInfo&) {
  return std::make_unique<PacedStream>(fastMenuCode(options.fastMenuKey), fastMenuScreen(options), options.fastMenuCps,
                                       PacedStream::Clock::now(), options.fastMenuHold);
}

// A ZMODEM receive-init header (ZRQINIT), as a sender starts a download with. No
// transfer follows: the page is for watching a terminal's automatic download start and
// end. Like a sender with nothing to send it then says nothing more, taking what the
// caller sends as the protocol's, until the caller cancels (five CAN in a row) or
// presses Esc; then the menu's prompt.
class ZmodemStartStream final : public PageStream {
 public:
  ZmodemStartStream() {
    AnsiBuilder b;
    b.newLine().colour(lightCyan).text("Starting a ZMODEM download...").reset().newLine();
    // The literal is split after \x18 because a hex escape takes in all hex digits that follow,
    // and B and the zeros are such digits.
    b.text("**\x18" "B00000000000000\r\x8a\x11").newLine().text("(This board has no file to send.)").newLine();
    b.text("(Cancel the download, or press Esc, to go back to the menu.)").newLine();
    start_ = b.take();
  }
  bool produce(std::string& out, std::size_t) override {
    if (!started_) {
      out += start_;
      started_ = true;
      return true;
    }
    // True without new bytes keeps the page open while it waits for the caller to cancel.
    if (!ended_) return true;
    out += "Download cancelled.\r\n" + commandPrompt();
    return false;
  }
  bool wantsKeys() const override { return !ended_; }
  bool takesSequences() const override { return true; }
  void key(uint8_t key) override {
    // Any other byte sets the count back: four CAN, a letter and one more CAN count as 1, not 5.
    cancels_ = key == 0x18 ? cancels_ + 1 : 0;
    if (cancels_ >= 5 || key == 0x1b) ended_ = true;
  }

 private:
  std::string start_;
  bool started_ = false;
  bool ended_ = false;
  int cancels_ = 0;
};

std::unique_ptr<PageStream> openZmodemStart(const BoardOptions&, CallerInfo&) {
  return std::make_unique<ZmodemStartStream>();
}

// A burst of bells, as a board's alarm or a careless sysop's page sends them.
std::unique_ptr<PageStream> openBells(const BoardOptions&, CallerInfo&) {
  AnsiBuilder b;
  b.newLine().text(std::string(bellBurst, '\a')).text("The bells have rung.").newLine();
  return std::make_unique<TextStream>(b.take() + commandPrompt());
}

// No command prompt is added, as the call ends here: this page's entry is the only one in the two
// tables whose last field is true.
std::unique_ptr<PageStream> openGoodbye(const BoardOptions& options, CallerInfo&) {
  AnsiBuilder b;
  b.newLine().colour(lightGreen).text("Goodbye from " + options.boardName + "! Call again soon.").reset().newLine();
  return std::make_unique<TextStream>(b.take());
}

}  // namespace

// The result is false in the same call that hands over the last bytes, not in an empty one after
// it: 10 bytes with a max of 4 go as 4, 4 and 2, with true, true, false.
bool TextStream::produce(std::string& out, std::size_t max) {
  std::size_t take = std::min(max, text_.size() - sent_);
  out.append(text_, sent_, take);
  sent_ += take;
  return sent_ < text_.size();
}

// held_ is worked out from the member, since the parameter has been moved from by then; this needs
// holdFile_ to be declared before held_ in the class.
PacedStream::PacedStream(std::string head, std::string body, int charactersPerSecond, Clock::time_point start,
                         std::string holdFile)
    : head_(std::move(head)),
      body_(std::move(body)),
      cps_(charactersPerSecond),
      start_(start),
      holdFile_(std::move(holdFile)),
      held_(!holdFile_.empty()) {}

bool PacedStream::produceAt(std::string& out, std::size_t max, Clock::time_point now) {
  // The head goes whole, whatever max is, and before the hold is looked at, so it reaches the
  // caller while the body still waits.
  if (!headSent_) {
    out += head_;
    headSent_ = true;
  }
  if (held_) {
    std::error_code error;
    // An error while looking counts as "not there yet", so the page goes on waiting. Once the file
    // appears the clock starts afresh; otherwise the time spent waiting would count and the body
    // would come in one burst.
    if (!std::filesystem::exists(holdFile_, error)) return true;
    held_ = false;
    start_ = now;
  }
  std::size_t due = body_.size();
  // What is due is reckoned from the start each time, so rounding down does not add up: at 480 a
  // second, 250 ms allow 120 characters in all. A start that lies ahead of now counts as zero, and
  // a rate of 0 makes the whole body due.
  if (cps_ > 0) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    const auto allowed = static_cast<uint64_t>(std::max<int64_t>(elapsed, 0)) * static_cast<uint64_t>(cps_) / 1000;
    due = static_cast<std::size_t>(std::min<uint64_t>(allowed, body_.size()));
  }
  // The comparison keeps the unsigned subtraction from wrapping if less is due than was already
  // sent. With 120 due, 100 sent and a max of 64, 20 go now.
  const std::size_t take = std::min(max, due > sent_ ? due - sent_ : 0);
  out.append(body_, sent_, take);
  sent_ += take;
  if (sent_ < body_.size()) return true;
  // Clearing the path makes the removal happen once: a further call would otherwise delete a file
  // newly made for the next hold.
  if (!holdFile_.empty()) {
    std::error_code error;
    std::filesystem::remove(holdFile_, error);
    holdFile_.clear();
  }
  return false;
}

// The order here is the menu's order, and a null label keeps a page out of the menus while its key
// still works. The 11 labelled entries fill the welcome screen: 9 rows of banner, 13 of menu box,
// a blank one and the prompt make 24, so one more label would scroll the top away.
const std::vector<Page>& pageTable() {
  static const std::vector<Page> table = {
      {'A', "ANSI art gallery", openArt, false},
      {'C', "Chat with the SysOp", openChat, false},
      {'D', nullptr, openDownload, false},
      {'F', "Fast menu screen", openFastMenu, false},
      {'I', "Your terminal", openInfo, false},
      {'L', "Log on (name and password)", openLogonPage, false},
      {'P', "Probe and today's codes", openTodaysCodes, false},
      {'T', "Throughput test (a long page)", openFlood, false},
      {'U', nullptr, openUpload, false},
      {'W', "Welcome screen", openWelcome, false},
      {'Z', "Empty ZMODEM (D: download, U: upload)", openZmodemStart, false},
      {'M', "This menu", openMenu, false},
      {'G', "Goodbye (log off)", openGoodbye, true},
  };
  return table;
}

// These keys work but appear in no menu. findPage searches the other table first, so a key used
// there would hide an entry here.
const std::vector<Page>& unlistedPageTable() {
  static const std::vector<Page> table = {
      {'B', "Bells (a burst of 200)", openBells, false},
      {'J', "ANSI music (tunes in the background and the foreground)", openMusic, false},
      {'&', "Editing, moving and string codes", openEditingCodes, false},
      {'*', "Colours of today (256, 24-bit, bright, iCE)", openColourCodes, false},
      {'+', "Device attributes and status probes (replies)", openProbeCodes, false},
      {'V', "Bytes both ways (255, CR NUL, an echo in hex)", openByteEcho, false},
      {'#', "Forty lines of greeting at once", openFortyLines, false},
      {'%', "A stream for as long as the caller stays", openEndlessStream, false},
      {'X', "A long message list (plain text, as long as the throughput page)", openMessageList, false},
  };
  return table;
}

// Letters are folded to upper case before the search, so a lower-case key in a table could not be
// found. The pointer stays valid while the program runs, as the tables are built once and never
// changed; an unknown key gives null.
const Page* findPage(char key) {
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  for (const Page& page : pageTable())
    if (page.key == key) return &page;
  for (const Page& page : unlistedPageTable())
    if (page.key == key) return &page;
  return nullptr;
}

std::string welcomeScreen(const BoardOptions& options, const CallerInfo& caller) {
  // The banner ends at the start of a fresh row: the menu follows without a blank row,
  // so banner, menu and prompt fill the 24 rows of a terminal's window.
  return welcomeBanner(options, caller) + menuBox(options);
}

std::unique_ptr<PageStream> openLogon(const BoardOptions& options, CallerInfo& caller, std::string before) {
  return std::make_unique<LogonStream>(options, caller, std::move(before));
}

std::string fastMenuCode(uint32_t key) {
  // Splits the key into 7, 7, 7, 7 and 4 bits from the top, each group sent with the high bit set
  // so that none looks like a control code below 0x80. 0x12345678 becomes 89 8D 8A E7 88 in hex.
  const uint8_t high[5] = {
      static_cast<uint8_t>(0x80 | ((key >> 25) & 0x7f)), static_cast<uint8_t>(0x80 | ((key >> 18) & 0x7f)),
      static_cast<uint8_t>(0x80 | ((key >> 11) & 0x7f)), static_cast<uint8_t>(0x80 | ((key >> 4) & 0x7f)),
      static_cast<uint8_t>(0x80 | (key & 0x0f))};
  std::string code;
  for (uint8_t h : high) {
    // The backspace after each byte makes the next one print over it; the last space and backspace
    // blank what remains and leave the cursor where it began. The code is thus always 12 bytes
    // long.
    code += static_cast<char>(h);
    code += '\b';
  }
  return code + " \b";
}

std::string fastMenuScreen(const BoardOptions& options) {
  char key[16];
  std::snprintf(key, sizeof key, "%08X", options.fastMenuKey);
  ScreenCanvas canvas;
  canvas.colour(blue, black);
  for (int row = 1; row <= ScreenCanvas::rows; ++row) canvas.repeat(1, row, cp437::lightShade, ScreenCanvas::columns);
  canvas.colour(lightCyan, blue).box(10, 2, 60, 5);
  canvas.colour(yellow, blue).centred(11, 3, 58, options.boardName + " - Fast Menu");
  canvas.colour(white, blue).centred(11, 5, 58, std::string("Fast menu screen ") + key);
  // The labelled pages are gathered before drawing because the box's height and the prompt's row
  // depend on their number: 11 pages give a box of 13 rows from row 7 and a prompt on row 21.
  std::vector<const Page*> pages;
  for (const Page& page : pageTable())
    if (page.label) pages.push_back(&page);
  canvas.colour(white, blue).box(10, 7, 60, static_cast<int>(pages.size()) + 2);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int row = 8 + static_cast<int>(i);
    canvas.colour(lightCyan, blue).put(14, row, "[");
    canvas.colour(yellow, blue).put(15, row, std::string(1, pages[i]->key));
    canvas.colour(lightCyan, blue).put(16, row, "] ");
    canvas.colour(lightGray, blue).put(18, row, pages[i]->label);
  }
  const int promptRow = 8 + static_cast<int>(pages.size()) + 2;
  canvas.colour(lightGreen, black).put(10, promptRow, "Command");
  canvas.colour(darkGray, black).put(17, promptRow, " (M = menu)");
  canvas.colour(white, black).put(28, promptRow, ": ");
  // The cursor is left in column 30, right after the ": " put at 28, where a caller's typing
  // belongs.
  return canvas.ansi(30, promptRow);
}

std::string welcomeBanner(const BoardOptions& options, const CallerInfo& caller) {
  AnsiBuilder b;
  b.clearScreen().colour(lightCyan, blue).box(8, 2, 64, 7);
  b.colour(yellow, blue).centred(9, 3, 62, "Welcome to " + options.boardName);
  b.colour(white, blue).centred(9, 5, 62, "A demonstration board on 127.0.0.1");
  b.colour(lightGray, blue).centred(9, 7, 62, "You are caller number " + std::to_string(caller.number));
  b.reset().moveTo(1, 9);
  b.colour(darkGray);
  // One character short of 80, so on an 80-column window the row does not wrap and the new line
  // below adds no blank row.
  for (int i = 0; i < 79; ++i) b.text(std::string(1, i % 2 ? cp437::lightShade : cp437::mediumShade));
  b.reset().newLine();
  return b.take();
}

// Starts on a new row because this menu follows other text, such as the prompt with the key just
// typed; the welcome screen uses menuBox directly.
std::string menuScreen(const BoardOptions& options) { return "\r\n" + menuBox(options); }

std::string menuBox(const BoardOptions& options) {
  AnsiBuilder b;
  b.colour(white).text(std::string(1, cp437::doubleTopLeft));
  std::string title = " " + options.boardName + " - Main Menu ";
  b.text(std::string(3, cp437::doubleHorizontal)).colour(yellow).text(title).colour(white);
  // The fill makes the top as long as the bottom, 44 characters with the corner: a 10-letter board
  // name makes a title of 24, so 3 + 24 + 16 = 43 follow the corner.
  b.repeat(cp437::doubleHorizontal, 40 - static_cast<int>(title.size())).newLine();
  for (const Page& page : pageTable()) {
    if (!page.label) continue;
    b.colour(white).text(std::string(1, cp437::doubleVertical)).text("  ");
    b.colour(lightCyan).text("[").colour(yellow).text(std::string(1, page.key)).colour(lightCyan).text("] ");
    b.colour(lightGray).text(page.label).newLine();
  }
  b.colour(white).text(std::string(1, cp437::doubleBottomLeft)).repeat(cp437::doubleHorizontal, 43);
  return b.reset().newLine().take();
}

// Pages append this as their last text. It begins with a new line, so text that already ended its
// row is followed by a blank one.
std::string commandPrompt() {
  AnsiBuilder b;
  b.newLine().colour(lightGreen).text("Command").colour(darkGray).text(" (M = menu)").colour(white).text(": ");
  return b.reset().take();
}

// A path to a single file is taken whatever its extension, while a folder is searched with its
// subfolders for .ans in either case. A missing folder gives an empty list, and an error on the
// way ends the walk with what was found so far.
std::vector<std::string> artFiles(const std::string& artPath) {
  std::vector<std::string> files;
  if (artPath.empty()) return files;
  std::error_code ec;
  if (fs::is_regular_file(artPath, ec)) return {artPath};
  for (fs::recursive_directory_iterator it(artPath, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && lowerAscii(it->path().extension().string()) == ".ans")
      files.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting gives nextArt the same sequence at each visit.
  std::sort(files.begin(), files.end());
  return files;
}

std::string artWithoutSauce(std::string bytes) {
  // Character 0x1A is the old DOS end-of-file mark, and a SAUCE record comes after it. Everything
  // from the first one on is cut, so the record is not shown as text; without a mark the bytes
  // stay whole.
  std::size_t eof = bytes.find('\x1a');
  if (eof != std::string::npos) bytes.resize(eof);
  return bytes;
}

}  // namespace dorv::demobbs
