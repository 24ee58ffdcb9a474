// The full-screen editor of a translation table and the menu that switches the tables
// on and off. The editor works on the table the driver uses, so every change acts at
// once; leaving it saves the table, keeps it for this run only, or discards the changes.
#pragma once

#include <string>
#include <string_view>

#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/translate/translation_table.h"

namespace dorv {

inline constexpr int tablePageColumns = 7;
inline constexpr int tablePageRows = 19;
inline constexpr int secondPageFirst = tablePageColumns * tablePageRows;  // 133
inline constexpr std::string_view createTableError = "Error Creating Table File ! Not Saved !";
inline constexpr std::string_view writeTableError = "Error Writing Table File ! Not Saved !";

// The next selection (an entry number) after a move key of the editor, given the first
// entry of the page shown; the page the result belongs on follows from it. Keys other
// than the moves leave the selection.
int tableSelectionAfter(uint8_t scanCode, int selection, int pageFirst);

class TranslationEditor {
 public:
  // directory is where the table files are saved (the current directory: empty).
  TranslationEditor(WindowLibrary& windows, InputWidgets& widgets, std::string directory)
      : windows_(windows), widgets_(widgets), directory_(std::move(directory)) {}

  // name is "INCOMING" or "OUTGOING"; it titles the window and chooses the file.
  void editTranslationTable(TranslationTable& table, std::string_view name);
  // "Incoming", "Outgoing", "Both" or "Neither"; Esc changes nothing.
  void translationUsageMenu(TranslationFlags& flags);

 private:
  void drawPage(const TranslationTable& table, int pageFirst);
  void drawEntry(const TranslationTable& table, int entry, int pageFirst, bool selected);
  void editValue(TranslationTable& table, int entry, int pageFirst, uint8_t digit);
  bool askInit();
  // 1 Save, 2 No Save, 3 Discard, 0 back to editing.
  int askQuit();
  void save(const TranslationTable& table, std::string_view name);
  void useEditorWindow();

  WindowLibrary& windows_;
  InputWidgets& widgets_;
  std::string directory_;
};

}  // namespace dorv
