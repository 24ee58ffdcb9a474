// A DialogWindows that draws nothing: it writes each call as one line of a transcript
// and gives the answers a test scripted (the edited text, the menu choice, Yes/No).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/common/dialog_windows.h"
#include "support/recording_log.h"
#include "terminal/common/log_writer.h"

namespace dorv {

// Each scripted call takes the front entry of its queue, and an empty queue gives a fixed answer:
// no edit, menu choice 0, or No. The fields are public so that a test can load the queues first
// and read the transcript, the cursor spot and the depth afterwards.
class RecordingWindows final : public DialogWindows {
 public:
  std::vector<std::string> transcript;
  // Each edit: the text the user leaves (nullopt: Esc, the old text stays).
  std::deque<std::optional<std::string>> edits;
  std::deque<int> menuChoices;
  std::deque<bool> answers;
  // Starts at a set place and changes only through setCursor here. Reading it with cursor() adds
  // no line to the transcript.
  CursorSpot spot{5, 7};
  // Popups opened minus screens restored. It is back at 0 when the calls balance and goes negative
  // if a restore comes without its popup.
  int depth = 0;

  void hideCursor() override { transcript.push_back("hideCursor"); }
  void showCursor() override { transcript.push_back("showCursor"); }
  CursorSpot cursor() const override { return spot; }
  void setCursor(CursorSpot s) override {
    spot = s;
    transcript.push_back("cursor " + std::to_string(s.column) + "," + std::to_string(s.row));
  }
  void openPopup(int x1, int y1, int x2, int y2, std::string_view title) override {
    ++depth;
    transcript.push_back("popup " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) +
                         "," + std::to_string(y2) + " " + std::string(title));
  }
  void restoreScreen() override {
    --depth;
    transcript.push_back("restore");
  }
  void writeAt(int column, int row, std::string_view text, TextRole role) override {
    // A role other than select is logged as "write", so the transcript does not tell those roles
    // apart.
    transcript.push_back(std::string(role == TextRole::select ? "select " : "write ") + std::to_string(column) +
                         "," + std::to_string(row) + " '" + std::string(text) + "'");
  }
  bool editLine(int maxLen, int width, std::string& text) override {
    // Logged before the scripted answer replaces text, so the line shows what the editor was
    // offered, not what came out of it.
    transcript.push_back("edit " + std::to_string(maxLen) + "/" + std::to_string(width) + " '" + text + "'");
    if (edits.empty()) return false;
    auto next = edits.front();
    edits.pop_front();
    // A scripted nullopt is used up like any other edit, and text keeps its old value.
    if (!next) return false;
    text = *next;
    return true;
  }
  int menuSelectHorizontal(int spacing, const std::vector<std::string>& items, int selected) override {
    // With spacing 3, selected 1 and the items LPT1 and LPT2 the line is "menu 3 1 LPT1 LPT2".
    std::string line = "menu " + std::to_string(spacing) + " " + std::to_string(selected);
    for (const auto& item : items) line += " " + item;
    transcript.push_back(line);
    if (menuChoices.empty()) return 0;
    int choice = menuChoices.front();
    menuChoices.pop_front();
    return choice;
  }
  bool askYesNo(bool initial) override {
    transcript.push_back(std::string("askYesNo ") + (initial ? "yes" : "no"));
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void showErrorBox(std::string_view message) override {
    transcript.push_back("errorBox '" + std::string(message) + "'");
  }
  void waitForEsc() override { transcript.push_back("waitEsc"); }
  void waitTicks(int ticks) override { transcript.push_back("wait " + std::to_string(ticks)); }

  // Matches a whole transcript line exactly; part of a line does not count.
  bool saw(const std::string& line) const {
    for (const auto& l : transcript)
      if (l == line) return true;
    return false;
  }
};

}  // namespace dorv
