// Every dialog the terminal's keys and its main menu open keeps its frame whole: each
// time a key is asked for, the frame of the window opened last shows its corners and
// lines, and on its top line nothing but the title between them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/scan_codes.h"
#include "terminal_rig.h"

namespace dorv::test {
namespace {

// Keys given one at a time; before each, and whenever the screen is to be shown (a
// notice that closes by itself), the frame of the top window is looked at.
class FrameWatchingKeys final : public KeySource, public DisplayRefresh {
 public:
  FrameWatchingKeys(const Screen& screen) : screen_(screen) {}
  void watch(const WindowLibrary& windows) { windows_ = &windows; }
  void refreshDisplay(bool) override { check(); }
  void push(KeyWord k) { keys_.push(k); }
  void push(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) keys_.push(k);
  }
  bool empty() const { return keys_.empty(); }
  void clear() { keys_ = ScriptedKeys(); }

  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    check();
    return keys_.nextKey(timeoutMillis);
  }

  std::string step;                   // what the test is doing, for the report
  std::set<std::string> faults;       // one line per broken frame seen
  int framesSeen = 0;

 private:
  void check() {
    if (!windows_) return;
    const auto frame = windows_->topFrame();
    if (!frame) return;
    ++framesSeen;
    const uint8_t header = windows_->palette().header();
    std::vector<std::string> wrong;
    auto expect = [&](int column, int row, uint8_t ch) {
      if (screen_.charAt(column, row) != ch) {
        std::ostringstream out;
        out << "(" << column << "," << row << ")='" << static_cast<char>(screen_.charAt(column, row)) << "'";
        wrong.push_back(out.str());
      }
    };
    expect(frame->x1, frame->y1, 0xD5);
    expect(frame->x2, frame->y1, 0xB8);
    expect(frame->x1, frame->y2, 0xD4);
    expect(frame->x2, frame->y2, 0xBE);
    for (int x = frame->x1 + 1; x < frame->x2; ++x) {
      if (screen_.attrAt(x, frame->y1) != header) expect(x, frame->y1, 0xCD);
      expect(x, frame->y2, 0xCD);
    }
    for (int y = frame->y1 + 1; y < frame->y2; ++y) {
      expect(frame->x1, y, 0xB3);
      expect(frame->x2, y, 0xB3);
    }
    if (wrong.empty()) return;
    std::ostringstream out;
    out << step << ": window " << frame->x1 << "," << frame->y1 << "-" << frame->x2 << "," << frame->y2 << " at";
    for (const std::string& w : wrong) out << " " << w;
    faults.insert(out.str());
  }

  const Screen& screen_;
  const WindowLibrary* windows_ = nullptr;
  ScriptedKeys keys_;
};

constexpr KeyWord esc = 27, enter = 13;

struct Tour {
  std::string name;
  std::vector<KeyWord> keys;
};

// The main menu's pull-downs, each item in turn, and the keys of the terminal.
std::vector<Tour> tours() {
  std::vector<Tour> all;
  constexpr int itemCounts[] = {2, 5, 2, 2, 10, 13};
  for (int heading = 0; heading < 6; ++heading) {
    for (int item = 0; item < itemCounts[heading]; ++item) {
      // DoorWay mode gives every key after it to the board; it opens no window.
      if (heading == 4 && item == 2) continue;
      Tour t{"menu " + std::to_string(heading + 1) + "." + std::to_string(item + 1), {extendedKey(0x44)}};
      for (int i = 0; i < heading; ++i) t.keys.push_back(keys::right);
      t.keys.push_back(enter);
      for (int i = 0; i < item; ++i) t.keys.push_back(keys::down);
      t.keys.push_back(enter);
      // The translation tables' editor is left through its question: Esc, then "No Save".
      if (heading == 5 && item >= 11) t.keys.insert(t.keys.end(), {esc, 'N'});
      all.push_back(std::move(t));
    }
  }
  // The keys that open a window (Alt-C, I, N, O, W, Y and Z open none: they clear the
  // screen, append it to a file, send a string, or take the whole screen).
  const std::pair<const char*, uint8_t> altKeys[] = {
      {"Alt-A", scan::altA}, {"Alt-B", scan::altB}, {"Alt-D", scan::altD}, {"Alt-E", scan::altE},
      {"Alt-F", scan::altF}, {"Alt-H", scan::altH}, {"Alt-K", scan::altK}, {"Alt-L", scan::altL},
      {"Alt-M", scan::altM}, {"Alt-P", scan::altP}, {"Alt-Q", scan::altQ}, {"Alt-S", scan::altS},
      {"Alt-T", scan::altT}, {"Alt-U", scan::altU}, {"Alt-V", scan::altV}, {"Alt-X", scan::altX}};
  for (const auto& [name, code] : altKeys) all.push_back({name, {extendedKey(code)}});
  all.push_back({"PgUp", {keys::pgUp}});
  all.push_back({"PgDn", {keys::pgDn}});
  all.push_back({"F9", {extendedKey(0x43)}});
  // Deeper: the files tagging menu's items, the directory's windows, the translation
  // editor's question when it is left.
  all.push_back({"Alt-F Clear", {extendedKey(scan::altF), keys::right, keys::right, keys::right, enter}});
  all.push_back({"Alt-F One By One", {extendedKey(scan::altF), keys::right, keys::right, enter}});
  all.push_back({"Alt-D edit", {extendedKey(scan::altD), esc, 'e', enter, enter, enter, enter, enter, enter}});
  all.push_back({"Alt-D print", {extendedKey(scan::altD), esc, 'p', keys::left, keys::left, enter}});
  all.push_back({"Alt-D delete", {extendedKey(scan::altD), esc, 'd'}});
  all.push_back({"Alt-D search", {extendedKey(scan::altD), esc, extendedKey(scan::altA)}});
  all.push_back({"Alt-D create", {extendedKey(scan::altD), esc, 'c'}});
  all.push_back({"Alt-D number", {extendedKey(scan::altD), esc, '1'}});
  all.push_back({"Alt-D dial", {extendedKey(scan::altD), esc, enter}});
  return all;
}

TEST(DialogFrames, EveryDialogKeepsItsFrameWhole) {
  TerminalRig rig;
  FrameWatchingKeys keys(rig.screen);
  rig.keySource = &keys;
  rig.display = &keys;
  rig.config.phoneDirPath = ".";
  rig.writeConfig();
  rig.build();
  keys.watch(rig.terminal->windows());
  ASSERT_TRUE(rig.terminal->startUp().running);
  rig.settle();
  for (const Tour& tour : tours()) {
    keys.step = tour.name;
    const int before = keys.framesSeen;
    for (KeyWord k : tour.keys) keys.push(k);
    // Then Esc until every window has closed (and 'n' for the questions Esc leaves open).
    for (int i = 0; i < 8; ++i) keys.push(esc);
    try {
      for (int i = 0; i < 2000 && !keys.empty() && !rig.terminal->state().exitRequested; ++i) rig.terminal->turn();
    } catch (const KeysExhausted&) {
      ADD_FAILURE() << tour.name << " still waits for a key:\n" << rig.screenText();
      break;
    }
    EXPECT_FALSE(rig.terminal->state().exitRequested) << tour.name;
    EXPECT_EQ(rig.terminal->windows().saveDepth(), 0) << tour.name << "\n" << rig.screenText();
    keys.clear();
    EXPECT_GT(keys.framesSeen, before) << tour.name << " opened no window";
  }
  EXPECT_GT(keys.framesSeen, 100);
  for (const std::string& fault : keys.faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace dorv::test
