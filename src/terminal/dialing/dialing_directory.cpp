#include "terminal/dialing/dialing_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "terminal/dialing/address_file.h"
#include "terminal/dialing/phone_file.h"
#include "terminal/common/output_file.h"
#include "platform/pc/cp437.h"

namespace dorv {
namespace {

// The directory window's frame: its corner is column 1, row 1 of every position below.
constexpr int frameLeft = 3, frameTop = 4, frameRight = 74, frameBottom = 23;
constexpr int listRows = 10;
constexpr int firstListRow = 3;
constexpr int fieldsColumn = 10;
constexpr std::size_t fieldsWidth = 57;
constexpr std::size_t searchLength = 20;
// The room for a value in the edit and delete windows (columns 15 to 34 of a window
// 36 columns wide): a longer number is cut there.
constexpr int editNumberWidth = 20;

constexpr uint8_t keyEnter = 13, keyEsc = 27, keySpace = ' ', keyBackspace = 8;
constexpr uint8_t tagMark = 0xFE;
constexpr uint8_t scanHome = 0x47, scanUp = 0x48, scanPgUp = 0x49, scanEnd = 0x4F, scanDown = 0x50, scanPgDn = 0x51,
                  scanDel = 0x53;

// The letter of an Alt+letter key's scan code, else 0.
char altLetter(uint8_t scan) {
  // Scan codes run on without a gap along each keyboard row, so the distance from the row's first
  // code is the index of the letter: 0x1F - 0x1E = 1 gives 's'.
  static constexpr std::array<std::pair<uint8_t, const char*>, 3> rows{
      {{0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}}};
  for (const auto& [first, letters] : rows) {
    const std::string_view row(letters);
    if (scan >= first && scan < first + row.size()) return row[scan - first];
  }
  return 0;
}

// Only lengthens: text already wider than the column is kept whole and pushes the rest of its line
// to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Unlike padded, this also cuts, so the result has exactly the given width.
std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}


// An empty prefix matches every name, which fastSearch meets when backspace has removed the last
// character.
bool startsWithNoCase(std::string_view name, std::string_view prefix) {
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (upperLetter(name[i]) != upperLetter(prefix[i])) return false;
  return true;
}

char parityLetter(uint8_t parity) { return parity == 1 ? 'O' : parity == 2 ? 'E' : 'N'; }
// The names share a width of four, like the items of the parity menu.
const char* parityName(uint8_t parity) { return parity == 1 ? "Odd " : parity == 2 ? "Even" : "None"; }

// Creates (truncates) the file and writes text; the listing holds the passwords, so a
// new file is its owner's only.
int createOwnerOnly(const std::string& path) {
  // O_NOCTTY keeps a terminal device given as the name from becoming the controlling terminal, and
  // O_CLOEXEC keeps the descriptor out of programs started later.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
}

void writeAllOf(int fd, std::string_view text) {
  // write may accept only part of the text, so what was taken is dropped from the front and the
  // rest is tried again. An interrupted call is repeated; any other error ends the writing without
  // a report.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// Drawn from window column 3; "Number " is seven characters, so the first field title falls on
// fieldsColumn, 10, above the text of directoryRowFields.
std::string_view directoryHeading(int view) {
  switch (view) {
    case 2:
      return "Number Password         DataFile    Baud   PDS   AutoBaud        ";
    case 3:
      return "Number Log-On Script                                             ";
    default:
      return "Number BBS Name             Tel. Number     Memo                 ";
  }
}

std::string directoryRowFields(const DialEntry& e, int view) {
  std::string text;
  switch (view) {
    case 2:
      // The widths add up to fieldsWidth: 16 + 1 + 12 + 4 + 3 + 3 + 6 + 3 + 9 = 57. A five-digit
      // speed makes 58, and the final fitted drops one trailing blank.
      text = fitted(e.password, 16) + " " + fitted(e.dataFile, 12) + padded(std::to_string(e.baudRate), 4) +
             "   " + parityLetter(e.parity) + std::to_string(e.dataBits) + std::to_string(e.stopBits) +
             "      " + (e.autoBaud ? "Yes" : "No ") + "         ";
      break;
    case 3:
      text = e.logOnScript.substr(0, 8);
      break;
    default:
      text = fitted(e.name, 20) + " " + fitted(e.phoneNumber, 15) + " " + fitted(e.memo, 20);
      break;
  }
  // The full width matters on screen: it carries the bar across the whole row and overwrites what
  // a longer text or another column view left there.
  return fitted(std::move(text), fieldsWidth);
}

std::string directoryListing(const DialTable& table) {
  std::string out = "DorvTerm V-1.21 Dialing Directory\n";
  out += std::string(33, '-') + "\n";
  out += " \n";
  out += "No    BBS Name           Phone Num       PassWord         Memo\n";
  out += std::string(66, '-') + "\n";
  for (int n = 1; n <= dialLimit; ++n) {
    const DialEntry& e = table.entry(n);
    // The listing ends at the first empty entry, so entries behind a gap are not listed.
    if (isEmptyEntry(e)) break;
    // Each column is one wider than its field's longest text, so a 20-character name still has a
    // blank before the phone number.
    out += padded(std::to_string(n) + ".", 4) + padded(e.name, 21) + padded(e.phoneNumber, 16) +
           padded(e.password, 16) + padded(e.memo, 21) + "\n";
  }
  return out;
}

DialingDirectory::DialingDirectory(WindowLibrary& windows, InputWidgets& widgets, FileChooser& chooser,
                                   DialingEngine& engine, ConfigRecord& config, const DefaultLineSettings& lineDefaults,
                                   DirectoryState& state, const PortsConfig& ports)
    : windows_(windows),
      widgets_(widgets),
      chooser_(chooser),
      engine_(engine),
      config_(config),
      lineDefaults_(lineDefaults),
      state_(state),
      ports_(ports) {}

DialRunResult DialingDirectory::openDialingDirectory(std::span<const std::string> commandLine) {
  return runDialingDirectory(phoneFilePath(config_.phoneDirPath, config_.defaultPhoneFile), commandLine);
}

// Turns window positions into screen cells through the frame constants, so (1, 1) becomes column
// 3, row 4. It does not depend on which window is current, which lets fastSearch redraw the list
// while its own popup is open. Text is cut before the right border.
void DialingDirectory::put(int x, int y, std::string_view text, uint8_t attr) {
  Console& console = windows_.console();
  const int row = frameTop + y - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = frameLeft + x - 1 + static_cast<int>(i);
    if (column >= frameRight) break;
    console.putCell(column, row, static_cast<uint8_t>(text[i]), attr);
  }
}

// Fills the table for the list. A file in the wrong format ends in failed after a message; a
// missing one is replaced by 100 blank entries with the default line settings and written out, and
// counts as ready only if that write succeeds.
DialingDirectory::Opened DialingDirectory::openPhoneFile(const std::string& path) {
  const PhoneFileRead read = readPhoneFile(path, state_.table);
  const uint8_t normal = windows_.palette().normal();
  if (read == PhoneFileRead::wrongFormat) {
    PopupWindow window(windows_, 17, 7, 68, 15, "[ WRONG DIAL FILE ]");
    windows_.writeAt(2, 3, "               Can Not Read File", normal);
    windows_.writeAt(2, 5, "Try To Convert It Using DorvDDir To Version 1.21", normal);
    windows_.writeAt(2, 7, "               <ESC> To Continue", normal);
    windows_.waitForEsc();
    return Opened::failed;
  }
  if (read == PhoneFileRead::missing) {
    PopupWindow window(windows_, 20, 9, 45, 15, "[ NO DIAL FILE ]");
    windows_.writeAt(3, 3, "Creating Directory", windows_.palette().capital());
    for (int n = 1; n <= dialLimit; ++n) state_.table.entry(n) = DialEntry::blank(lineDefaults_);
    const bool created = writePhoneFile(path, state_.table);
    if (!created) windows_.writeAt(3, 3, "Can Not Create File !", normal);
    windows_.writeAt(3, 5, "<ESC> To Continue", normal);
    windows_.waitForEsc();
    if (!created) return Opened::failed;
  }
  // Table and file now agree, so a delete noted earlier must not trigger another write.
  state_.modified = false;
  return Opened::ready;
}

// Each pass of the loop shows the list once and acts on the reason it ended. path and commandLine
// are local copies: loading or creating a file replaces the first, and runList empties the second
// after its first use.
DialRunResult DialingDirectory::runDialingDirectory(std::string path, std::span<const std::string> commandLine) {
  Screen& screen = windows_.screen();
  const int cursorColumn = screen.cursorColumn;
  const int cursorRow = screen.cursorRow;
  // Every return goes through here, so the caller gets the cursor back where it was and visible.
  auto leave = [&](DialRunResult result) {
    screen.cursorColumn = cursorColumn;
    screen.cursorRow = cursorRow;
    windows_.showCursor();
    return result;
  };

  // False only after an escaped dial, when the table in memory is still the one to show.
  bool read = true;
  for (;;) {
    if (read && openPhoneFile(path) == Opened::failed) return leave({});
    read = true;
    // The saved tags replace those that came with the file's records, which is how tags survive
    // closing the screen.
    state_.savedTags.giveTo(state_.table);
    const Leave how = runList(path, commandLine);

    // This has to come before the switch: path still names the file this table belongs to, and a
    // load or create below would otherwise send a pending delete to the new file.
    state_.savedTags.takeFrom(state_.table);
    if (state_.modified) {
      state_.modified = false;
      writePhoneFile(path, state_.table);
    }
    // Pairs with the openPopup in drawScreen, which runs again on each pass.
    windows_.restoreScreen();

    switch (how) {
      case Leave::esc:
        return leave({});
      case Leave::load:
      // Both cases only choose a name; the next pass opens it. A name to create that does not
      // exist yet is created by openPhoneFile, and one that exists is simply opened.
      case Leave::create: {
        const std::string name = how == Leave::load ? chooseToLoad() : askNameToCreate();
        config_.defaultPhoneFile = name.substr(0, 8);
        path = phoneFilePath(config_.phoneDirPath, how == Leave::load ? name : config_.defaultPhoneFile);
        // Tags and position are kept by entry number, so without this a tag on entry 5 of the old
        // file would land on entry 5 of the new one.
        state_.savedTags.clear();
        state_.view.reset();
        continue;
      }
      case Leave::dial:
        break;
    }
    DialRunResult result = engine_.runDialQueue(state_.view.current);
    // An escape with entries still to dial brings the list back; any other result goes to the
    // caller.
    if (result.outcome == DialOutcome::escape && !result.noneLeft) {
      read = false;  // shown again from the table in memory
      continue;
    }
    return leave(std::move(result));
  }
}

void DialingDirectory::drawScreen() {
  windows_.hideCursor();
  windows_.openPopup(frameLeft, frameTop, frameRight, frameBottom, "[ DIALING DIRECTORY ]");
  const Palette& p = windows_.palette();
  put(2, 14, " Phone File: ", p.normal());
  put(15, 14, config_.defaultPhoneFile, p.select());
  // In code page 437 the codes 0x18 and 0x19 are the up and down arrows.
  put(2, 16, " <\x18> <\x19> - Move     <Enter> - Dial    <Space Bar> - Tag", p.normal());
  put(2, 17, " <T> - Toggle  <E> - Edit  <D> - Delete  <ESC> - Finish", p.normal());
  put(2, 18, " <L> - Load File  <C> - Create New File  <1..9> - By Number", p.normal());
  put(2, 19, " <P> - Print Dialing Dir  <U> - Untag All  <Alt + A..Z> - Fast Search", p.normal());
  drawRows();
}

void DialingDirectory::drawRow(int row) {
  const Palette& p = windows_.palette();
  const DirectoryView& v = state_.view;
  // The bar fixes the scroll position: with current 25 on bar row 4, row 1 shows entry 22 and row
  // 10 shows entry 31.
  const int number = v.current - v.barRow + row;
  const int y = firstListRow + row - 1;
  // Near the end the list runs past 100, for example with current 100 on bar row 1. Those rows are
  // blanked, which also keeps the scratch entry 101 from showing.
  if (number < 1 || number > dialLimit) {
    put(3, y, std::string(fieldsColumn - 3 + fieldsWidth, ' '), p.normal());
    return;
  }
  const DialEntry& e = state_.table.entry(number);
  std::string head;
  // The head is seven cells wide, tag mark, blank, three-digit number and two blanks, and so ends
  // just before fieldsColumn.
  head += e.tagged ? static_cast<char>(tagMark) : ' ';
  head += ' ';
  const std::string digits = std::to_string(number);
  head += std::string(3 - digits.size(), ' ') + digits + "  ";
  put(3, y, head, p.normal());
  put(fieldsColumn, y, directoryRowFields(e, v.columns), row == v.barRow ? p.select() : p.normal());
}

void DialingDirectory::drawRows() {
  put(3, 2, directoryHeading(state_.view.columns), windows_.palette().capital());
  for (int row = 1; row <= listRows; ++row) drawRow(row);
}

void DialingDirectory::moveDown() {
  DirectoryView& v = state_.view;
  // An empty entry stops the bar, so it can reach the first empty one, where a new entry is typed
  // in, but cannot go beyond it.
  if (isEmptyEntry(state_.table.entry(v.current)) || v.current >= dialLimit) return;
  ++v.current;
  // Once the bar is on the tenth row only current grows, and the list scrolls under it.
  if (v.barRow < listRows) ++v.barRow;
  drawRows();
}

// Handles keys until one of them ends the list and returns the reason; the caller does the saving,
// loading or dialing. Moves, tags, edits and deletes are carried out here on the shared state.
DialingDirectory::Leave DialingDirectory::runList(const std::string& path,
                                                  std::span<const std::string>& commandLine) {
  drawScreen();
  DirectoryView& v = state_.view;
  Keyboard& keyboard = windows_.keyboard();
  if (!commandLine.empty()) {
    // The numbers of the command line are taken once, as if typed in the prompt.
    const bool tagged = engine_.promptEntryNumbers(commandLine);
    // The caller's span is emptied before any return, so a list shown again after an escaped dial
    // does not take the same numbers twice.
    commandLine = {};
    if (tagged) return Leave::dial;
    drawRows();
  }
  for (;;) {
    const KeyWord word = keyboard.readKeyWord();
    const auto key = static_cast<uint8_t>(word & 0xFF);
    // A low byte of 0 marks an extended key, whose scan code is in the high byte; otherwise the
    // low byte is the character.
    if (key == 0) {
      const auto scan = static_cast<uint8_t>(word >> 8);
      switch (scan) {
        case scanUp:
          if (v.current > 1) {
            --v.current;
            if (v.barRow > 1) --v.barRow;
          }
          break;
        case scanDown:
          moveDown();
          break;
        // Moves back ten entries but not before the first: 25 becomes 15, and 7 becomes 1.
        case scanPgUp:
          v.current = std::max(1, v.current - listRows);
          v.barRow = 1;
          break;
        case scanPgDn:
          // Goes step by step so that it stops where moveDown would: from entry 9 with 14 in use
          // it takes six steps and rests on the empty entry 15.
          for (int i = 0; i < listRows && !isEmptyEntry(state_.table.entry(v.current)) && v.current < dialLimit; ++i)
            ++v.current;
          v.barRow = 1;
          break;
        case scanHome:
          v.current = 1;
          v.barRow = 1;
          break;
        case scanEnd:
          v.current = state_.table.firstEmptyOrLast();
          // A first empty entry of 4 puts the bar on row 4 with entry 1 on top; 37 puts it on row
          // 10 with entry 28 on top.
          v.barRow = std::min(v.current, listRows);
          break;
        case scanDel:
          remove();
          break;
        default:
          // A scan code that is no letter gives 0 and skips the search. A search ended with Enter
          // has tagged its entry, so the list closes to dial it.
          if (const char letter = altLetter(scan); letter != 0 && fastSearch(static_cast<uint8_t>(letter)))
            return Leave::dial;
          break;
      }
      drawRows();
      continue;
    }
    switch (key) {
      case keyEnter:
        return Leave::dial;
      case keyEsc:
        return Leave::esc;
      case keySpace: {
        uint8_t& tag = state_.table.entry(v.current).tagged;
        tag = tag != 0 ? 0 : 1;
        // Drawn before moving, because moveDown returns without drawing on entry 100 or on an
        // empty entry, and the new tag mark would not appear.
        drawRows();
        moveDown();
        break;
      }
      case 'C':
      case 'c':
        return Leave::create;
      case 'L':
      case 'l':
        return Leave::load;
      case 'D':
      case 'd':
        remove();
        break;
      case 'E':
      case 'e':
        edit(path);
        break;
      case 'P':
      case 'p':
        print();
        break;
      case 'T':
      case 't':
        // Steps through the views 1, 2, 3 and back to 1, since 3 % 3 + 1 = 1.
        v.columns = v.columns % 3 + 1;
        drawRows();
        break;
      case 'U':
      case 'u':
        state_.table.untagAll();
        drawRows();
        break;
      default:
        if (key >= '0' && key <= '9') {
          // The digit already typed is handed over so that the prompt can start with it.
          if (engine_.promptEntryNumbers(static_cast<char>(key))) return Leave::dial;
          windows_.hideCursor();
        }
        break;
    }
  }
}

void DialingDirectory::edit(const std::string& path) {
  DialEntry& e = state_.table.entry(state_.view.current);
  const Palette& p = windows_.palette();
  {
    PopupWindow window(windows_, 20, 5, 55, 19, "[ EDIT ]");
    static constexpr const char* labels[] = {"BBS Name  : ", "Tel. no.  : ", "Data File : ", "Password  : ",
                                             "Memo      : ", "Script    : ", "Baud      : ", "Parity    : ",
                                             "Databits  : ", "Stopbits  : ", "AutoBaud  : "};
    const std::string values[] = {e.name,
                                  e.phoneNumber,
                                  e.dataFile,
                                  e.password,
                                  e.memo,
                                  e.logOnScript.substr(0, 8),
                                  std::to_string(e.baudRate),
                                  parityName(e.parity),
                                  std::to_string(e.dataBits),
                                  std::to_string(e.stopBits),
                                  e.autoBaud ? "Yes" : "No "};
    // The number takes a whole address; it is shown, and scrolls while edited, in the
    // room the window has for it.
    static constexpr int lengths[] = {20, static_cast<int>(longestDialNumber), 8, 15, 20, 8};
    static constexpr int widths[] = {20, editNumberWidth, 8, 15, 20, 8};
    for (int i = 0; i < 11; ++i) {
      windows_.writeAt(3, 3 + i, labels[i], p.normal());
      windows_.writeAt(15, 3 + i, i < 6 ? values[i].substr(0, static_cast<std::size_t>(widths[i])) : values[i],
                       p.normal());
    }

    std::array<std::string, 6> texts{values[0], values[1], values[2], values[3], values[4], values[5]};
    windows_.showCursor();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int row = 3 + static_cast<int>(i);
      windows_.console().gotoXY(15, row);
      windows_.useSelectColors();
      widgets_.EditLine(lengths[i], widths[i], CharSet::printable(), texts[i]);
      windows_.writeAt(15, row, fitted(texts[i], static_cast<std::size_t>(widths[i])), p.normal());
    }
    windows_.hideCursor();

    auto pick = [&](int x1, int y1, int x2, int y2, std::string_view title, std::initializer_list<const char*> items,
                    int current) {
      PopupWindow list(windows_, x1, y1, x2, y2, title);
      MenuItems menu{};
      int count = 0;
      for (const char* item : items) menu[static_cast<std::size_t>(count++)] = item;
      int selected = current;
      windows_.menuSelect(1, menu, count, true, false, selected);
      return selected;
    };
    static constexpr uint16_t speeds[] = {300, 1200, 2400, 4800, 9600};
    const int speedAt = static_cast<int>(std::find(std::begin(speeds), std::end(speeds), e.baudRate) - speeds) + 1;
    if (const int s = pick(27, 7, 37, 15, "[BAUD]", {"300 ", "1200", "2400", "4800", "9600"}, speedAt); s != 0)
      e.baudRate = speeds[s - 1];
    if (const int s = pick(28, 7, 38, 13, "[PARITY]", {"None", "Odd ", "Even"}, e.parity + 1); s != 0)
      e.parity = static_cast<uint8_t>(s - 1);
    if (const int s = pick(28, 10, 43, 15, "[DATABITS]", {"   7   ", "   8   "}, e.dataBits == 7 ? 1 : 2); s != 0)
      e.dataBits = static_cast<uint8_t>(s + 6);
    if (const int s = pick(28, 10, 43, 15, "[STOPBITS]", {"   1   ", "   2   "}, e.stopBits == 2 ? 2 : 1); s != 0)
      e.stopBits = static_cast<uint8_t>(s);
    if (const int s = pick(28, 11, 43, 16, "[AUTOBAUD]", {"  YES  ", "  NO   "}, e.autoBaud ? 1 : 2); s != 0)
      e.autoBaud = s == 1;

    if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); })) {
      e.name = texts[0].substr(0, dialField::name);
      e.phoneNumber = texts[1].substr(0, longestDialNumber);
      e.dataFile = texts[2].substr(0, dialField::dataFile);
      e.password = texts[3].substr(0, dialField::password);
      e.memo = texts[4].substr(0, dialField::memo);
      e.logOnScript = texts[5].substr(0, 8);
    }
  }
  drawRow(state_.view.barRow);
  writePhoneEntry(path, state_.view.current, e);
}

void DialingDirectory::remove() {
  const DialEntry& e = state_.table.entry(state_.view.current);
  bool confirmed = false;
  {
    PopupWindow window(windows_, 20, 7, 55, 16, "[ Delete ]");
    const uint8_t normal = windows_.palette().normal();
    const std::pair<const char*, const std::string*> rows[] = {{"BBS Name  : ", &e.name},
                                                               {"Tel. no.  : ", &e.phoneNumber},
                                                               {"Data File : ", &e.dataFile},
                                                               {"Password  : ", &e.password},
                                                               {"Memo      : ", &e.memo}};
    int y = 3;
    for (const auto& [label, value] : rows) {
      windows_.writeAt(3, y, label, normal);
      windows_.writeAt(15, y++, value->substr(0, editNumberWidth), normal);
    }
    windows_.writeAt(3, 9, "Delete this entry ? (Y/N)", normal);
    for (;;) {
      const uint8_t key = windows_.keyboard().readKey();
      if (key == 0) {
        windows_.keyboard().readKey();
        continue;
      }
      if (key == 'Y' || key == 'y') confirmed = true;
      if (confirmed || key == 'N' || key == 'n') break;
    }
  }
  if (!confirmed) return;
  state_.modified = true;
  state_.table.removeEntry(state_.view.current);
  drawRows();
}

// Searches the names as the user types, starting with the letter of the Alt key that opened it.
// Each round applies one key, moves the bar to the first matching entry and reads the next key.
// Enter tags the entry under the bar and returns true; Esc returns false, with the bar left where
// the search put it.
bool DialingDirectory::fastSearch(uint8_t letter) {
  PopupWindow window(windows_, 30, 17, 70, 21, "[ FAST SEARCH ]");
  const uint8_t normal = windows_.palette().normal();
  windows_.writeAt(3, 3, "Search For: ", normal);
  std::string text;
  KeyWord word = letter;
  windows_.showCursor();
  for (;;) {
    const auto key = static_cast<uint8_t>(word & 0xFF);
    if (key == keyEnter || key == keyEsc) break;
    if (key == keyBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (text.size() < searchLength) {
      text += static_cast<char>(key != 0 ? key : word >> 8);
    }
    int found = 0;
    // Each round searches from entry 1 with the whole text, so backspace can move the bar back up.
    // The first empty entry ends the search.
    for (int n = 1; n <= dialLimit && !isEmptyEntry(state_.table.entry(n)); ++n) {
      if (startsWithNoCase(state_.table.entry(n).name, text)) {
        found = n;
        break;
      }
    }
    if (found != 0) {
      state_.view.current = found;
      state_.view.barRow = 1;
      drawRows();
    } else if (!text.empty()) {
      // A character that leaves no match is taken back: if "De" is found and "Dex" is not, the
      // text returns to "De" and the bar stays.
      text.pop_back();
    }
    // The extra blank erases the character that a shortened text leaves behind.
    windows_.writeAt(15, 3, text + " ", normal);
    windows_.console().gotoXY(15 + static_cast<int>(text.size()), 3);
    word = windows_.keyboard().readKeyWord();
  }
  windows_.hideCursor();
  window.close();
  drawRows();
  if ((word & 0xFF) != keyEnter) return false;
  state_.table.entry(state_.view.current).tagged = 1;
  return true;
}

void DialingDirectory::print() {
  PopupWindow window(windows_, 10, 10, 51, 14, "[ PRINT DIALING DIR ]");
  MenuItems items{};
  items[0] = "To Disk";
  items[1] = "To Printer";
  items[2] = "Cancel";
  // The menu starts on Cancel; any result other than the first two items prints nothing.
  int selected = 3;
  windows_.menuSelect(5, items, 3, false, false, selected);
  if (selected == 1 || selected == 2) printTo(selected == 2);
}

// Builds the listing before asking anything, then sends it to the first printer port or to a file
// named by the user. Esc at the printer prompt or an empty file name ends it with nothing written.
void DialingDirectory::printTo(bool printer) {
  const uint8_t normal = windows_.palette().normal();
  const std::string listing = directoryListing(state_.table);
  OutputFile out;
  if (printer) {
    windows_.writeAt(3, 2, "Press Any Key When Ready <ESC> Cancel", normal);
    const uint8_t key = windows_.keyboard().readKey();
    if (key == 0) windows_.keyboard().readKey();
    if (key == keyEsc) return;
    windows_.writeAt(3, 2, "  Printing Dialing Directory...      ", normal);
    const std::string& device = ports_.lpt[0];
    // A port setting that starts with '|' names a command to pipe into: "|lpr" passes "lpr" to
    // openPipeTo. Other settings are opened as a device.
    const bool opened = !device.empty() && device[0] == '|' ? out.openPipeTo(device.substr(1)) : out.openDevice(device);
    if (!opened) return;
    for (std::size_t at = 0; at < listing.size();) {
      // Sends one line at a time, newline included, and stops at the first failed write. Every
      // line of the listing ends in a newline, so find always succeeds and the position moves
      // forward.
      const std::size_t end = listing.find('\n', at) + 1;
      if (!out.write(std::string_view(listing).substr(at, end - at))) break;
      at = end;
    }
    out.close();
    return;
  }
  windows_.writeAt(3, 2, "Enter File Name: ", normal);
  std::string name;
  windows_.showCursor();
  widgets_.EditLine(64, 17, CharSet::printable(), name);
  windows_.hideCursor();
  if (name.empty()) return;
  windows_.writeAt(3, 2, "Writing Dialing Directory To Disk...", normal);
  const int fd = createOwnerOnly(hostPath(name));
  if (fd < 0) {
    windows_.writeAt(3, 2, "Error - Can Not Open File !!!       ", normal);
    // Waits for a key so that the message can be read; an extended key needs the second read to
    // use up its scan code.
    if (windows_.keyboard().readKey() == 0) windows_.keyboard().readKey();
    return;
  }
  writeAllOf(fd, listing);
  ::close(fd);
}

std::string DialingDirectory::chooseToLoad() {
  std::string name;
  chooser_.ChooseFile(name, joinPath(config_.phoneDirPath, "*.fon"), "Choose Dir", "DIR");
  return name.empty() ? std::string("DorvTerm") : name;
}

std::string DialingDirectory::askNameToCreate() {
  std::string name;
  {
    PopupWindow window(windows_, 10, 13, 76, 17, "[ CREATE PHONE FILE ]");
    windows_.writeAt(3, 3, "Enter Phone File Name To Create ( No Extension ): ", windows_.palette().normal());
    windows_.showCursor();
    widgets_.EditLine(8, 8, CharSet::printable(), name);
    windows_.hideCursor();
  }
  // An empty answer keeps the present file, which the caller then opens again with tags and
  // position reset.
  return name.empty() ? config_.defaultPhoneFile : name.substr(0, 8);
}

}  // namespace dorv
