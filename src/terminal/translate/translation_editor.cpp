/*
 * Runs a modal key loop over a table shown as two pages of entries. A key moves the selection,
 * starts a typed value, resets the table or opens the quit dialog; the page to show then follows
 * from the selection. Edits go straight into the caller's table, so Discard depends on the copy
 * taken at the start. The editor's window and colours are set again after its nested boxes close.
 */
#include "terminal/translate/translation_editor.h"

#include <algorithm>

#include "terminal/translate/translation_files.h"

namespace dorv {

namespace {

constexpr int lastEntry = translationEntries - 1;
constexpr int editorX1 = 1, editorY1 = 1, editorX2 = 78, editorY2 = 23;
constexpr uint8_t scanHome = 0x47, scanUp = 0x48, scanPgUp = 0x49, scanLeft = 0x4B, scanRight = 0x4D,
                  scanEnd = 0x4F, scanDown = 0x50, scanPgDn = 0x51;

// Where an entry of a page stands in the editor's window: its column's first window
// column and its row.
struct EntrySpot {
  int x;
  int y;
};

// Entries run down a column of 19, then on to the next, ten cells right. On page 133, entry 153
// has k = 20, so x = 10 * 2 - 5 = 15 and y = 1 + 2 = 3.
EntrySpot spotOf(int entry, int pageFirst) {
  const int k = entry - pageFirst;
  return {10 * (k / tablePageRows + 1) - 5, k % tablePageRows + 2};
}

std::string padded(int value) {
  std::string text = std::to_string(value);
  text.resize(3, ' ');
  return text;
}

int pageOf(int selection) { return selection < secondPageFirst ? 0 : secondPageFirst; }

}  // namespace

// Moves may leave s outside 0..255; the two checks at the end wrap it. Changing page needs no case
// here: Left from 133 gives 114, which pageOf puts on the first page.
int tableSelectionAfter(uint8_t scanCode, int s, int p) {
  switch (scanCode) {
    case scanDown: ++s; break;
    case scanUp: --s; break;
    // The second page's last column is short, 247 to 255, so 237 to 246 have no right-hand
    // neighbour and go to 255 instead of wrapping: 240 + 19 would be 259.
    case scanRight: s = s >= 237 && s <= 246 ? lastEntry : s + tablePageRows; break;
    case scanLeft: s -= tablePageRows; break;
    case scanHome: s = 0; break;
    case scanEnd: s = lastEntry; break;
    case scanPgUp: s -= (s - p) % tablePageRows; break;
    // The bottom of the column, held to 255 in the short one: from 250 on page 133, 250 - 3 + 18 =
    // 265 becomes 255.
    case scanPgDn: s = std::min(s - (s - p) % tablePageRows + tablePageRows - 1, lastEntry); break;
    default: break;
  }
  if (s > lastEntry) s = 0;
  // The first entry of the second page's last column.
  if (s < 0) s = secondPageFirst + (tablePageColumns - 1) * tablePageRows;
  return s;
}

void TranslationEditor::useEditorWindow() {
  windows_.console().window(editorX1, editorY1, editorX2, editorY2);
  windows_.useNormalColors();
}

void TranslationEditor::drawEntry(const TranslationTable& table, int entry, int pageFirst, bool selected) {
  const Palette& palette = windows_.palette();
  const EntrySpot spot = spotOf(entry, pageFirst);
  windows_.writeAt(spot.x, spot.y, padded(entry), palette.capital());
  windows_.writeAt(spot.x + 3, spot.y, "=> ", palette.normal());
  const uint8_t valueAttr = selected ? makeAttr(palette.windowBackground, palette.windowColor) : palette.normal();
  // Three cells, so what is left of a longer old value is blanked.
  windows_.writeAt(spot.x + 6, spot.y, padded(table.entry(static_cast<uint8_t>(entry))), valueAttr);
}

void TranslationEditor::drawPage(const TranslationTable& table, int pageFirst) {
  const uint8_t attr = windows_.palette().normal();
  // Blanking comes first because the second page has 123 entries against 133: ten old ones would
  // otherwise stay at the end of its last column.
  for (int c = 1; c <= tablePageColumns; ++c)
    for (int row = 2; row < 2 + tablePageRows; ++row) windows_.writeAt(10 * c - 5, row, std::string(9, ' '), attr);
  const int last = std::min(pageFirst + secondPageFirst - 1, lastEntry);
  for (int entry = pageFirst; entry <= last; ++entry) drawEntry(table, entry, pageFirst, false);
}

void TranslationEditor::editTranslationTable(TranslationTable& table, std::string_view name) {
  const auto kept = table.entries();
  Keyboard& keyboard = windows_.keyboard();
  windows_.hideCursor();
  PopupWindow window(windows_, editorX1, editorY1, editorX2, editorY2,
                     "[ " + std::string(name) + " TRANSLATION TABLE ]");
  windows_.writeAt(4, 22, "<Arrows> - Move    <0>..<9> - Change    <I> - Init Table    <Esc> - End");

  int s = 0;
  int page = 0;
  drawPage(table, page);
  for (;;) {
    drawEntry(table, s, page, true);
    const uint8_t key = keyboard.readKey();
    const int before = s;
    if (key == 0) {
      s = tableSelectionAfter(keyboard.readKey(), s, page);
    } else if (key >= '0' && key <= '9') {
      editValue(table, s, page, key);
    } else if (key == 'i') {
      if (askInit()) {
        table.makeIdentity();
        drawPage(table, page);
      }
    } else if (key == 27) {
      const int choice = askQuit();
      // Save leaves the editor even when writing fails, and the table in use keeps its changes. A
      // choice of 0 goes on with the loop.
      if (choice == 1) {
        save(table, name);
        break;
      }
      if (choice == 2) break;
      if (choice == 3) {
        table.setEntries(kept);
        break;
      }
    }
    // The top of the loop highlights the new selection, so here the old one is drawn plain, or the
    // whole page when the selection has left it.
    if (pageOf(s) != page) {
      page = pageOf(s);
      drawPage(table, page);
    } else if (s != before) {
      drawEntry(table, before, page, false);
    }
  }
  window.close();
  windows_.showCursor();
}

void TranslationEditor::editValue(TranslationTable& table, int entry, int page, uint8_t digit) {
  const EntrySpot spot = spotOf(entry, page);
  windows_.console().gotoXY(spot.x + 6, spot.y);
  windows_.showCursor();
  // The digit typed starts the input; the terminal's line editor takes one character
  // more than it is given, so 2 makes three.
  windows_.keyboard().unreadKey(digit);
  std::string text;
  widgets_.EditLine(2, 3, CharSet::range('0', '9'), text);
  windows_.hideCursor();
  // The empty test must precede std::stoi, which throws on an empty string. Three digits give at
  // most 999, and 256 to 999 are dropped without a message.
  if (widgets_.editEscaped() || text.empty()) return;
  const int value = std::stoi(text);
  if (value < translationEntries) table.setEntry(static_cast<uint8_t>(entry), static_cast<uint8_t>(value));
}

bool TranslationEditor::askInit() {
  bool yes = false;
  {
    PopupWindow ask(windows_, 15, 10, 66, 14, "[ INIT TABLE ]");
    windows_.writeAt(3, 3, "Are You Sure You Want To Init Table ? ");
    yes = widgets_.AskYesNo(false);
  }
  useEditorWindow();
  windows_.hideCursor();
  return yes;
}

int TranslationEditor::askQuit() {
  MenuItems items{};
  items[0] = "Save";
  items[1] = "No Save";
  items[2] = "Discard";
  int choice = 1;
  {
    PopupWindow ask(windows_, 33, 9, 46, 15, "[ QUIT AND ]");
    windows_.menuSelect(1, items, 3, true, false, choice);
  }
  useEditorWindow();
  return choice;
}

void TranslationEditor::save(const TranslationTable& table, std::string_view name) {
  // Declared outside the block so that the saving box is gone before an error box opens.
  TableSaveResult result = TableSaveResult::saved;
  {
    PopupWindow saving(windows_, 20, 10, 60, 14, "[ SAVING ]");
    windows_.writeAt(3, 3, "Saving " + std::string(name) + " Translation Table");
    result = saveTranslationTable(directory_, name, table);
  }
  if (result == TableSaveResult::cannotCreate) windows_.showErrorBox(createTableError);
  if (result == TableSaveResult::cannotWrite) windows_.showErrorBox(writeTableError);
  useEditorWindow();
}

void TranslationEditor::translationUsageMenu(TranslationFlags& flags) {
  MenuItems items{};
  items[0] = "Incoming";
  items[1] = "Outgoing";
  items[2] = "Both";
  items[3] = "Neither";
  const bool in = flags.incoming(), out = flags.outgoing();
  // Items count from 1, so the menu opens on the present state: incoming alone gives 1. Choice 4
  // matches neither test below and switches both off.
  int choice = in && out ? 3 : in ? 1 : out ? 2 : 4;
  windows_.hideCursor();
  {
    PopupWindow menu(windows_, 25, 9, 56, 16, "[ TRANSLATION TABLE USAGE ]");
    windows_.menuSelect(1, items, 4, true, false, choice);
  }
  windows_.showCursor();
  if (choice == 0) return;
  flags.setIncoming(choice == 1 || choice == 3);
  flags.setOutgoing(choice == 2 || choice == 3);
}

}  // namespace dorv
