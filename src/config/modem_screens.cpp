// The "[ MODEM ]" pull-down and its string, dialing, chat and translation screens.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "config/form_screen.h"
#include "config/setting_screens.h"
#include "shared/widgets/line_settings_editor.h"

namespace dorv {
namespace {

// Reminds the user how the stored strings are read when they are sent.
constexpr std::string_view notationLine = "  Use: ~ \xCD> Half a Second Delay  -  ^ \xCD> Control Character.";

// These limits cap the length of the stored string, not the width of its field: a modem string may
// hold 60 characters although its field on the screen is 40 wide.
constexpr int modemStringLimit = 60;
constexpr int shortStringLimit = 25;
constexpr int chatStringLimit = 80;
constexpr int numberDigits = 25;

// A number typed as digits, stored in a 16-bit field: empty is 0, and a value too large
// for the field is the largest it holds.
int16_t numberFromDigits(const std::string& text) {
  // Capping after every digit, not once at the end, keeps value * 10 within a long however many
  // digits follow. "40000" goes 4, 40, 400, 4000 and then 32767; one more digit makes at least
  // 327670, which is cut back to 32767.
  long value = 0;
  for (char c : text) {
    // Reading ends at the first character that is no digit, so "12x" gives 12 and text that starts
    // with such a character gives 0.
    if (c < '0' || c > '9') break;
    value = std::min<long>(value * 10 + (c - '0'), INT16_MAX);
  }
  return static_cast<int16_t>(value);
}

}  // namespace

// Shows the menu again after each screen until the menu answers 0. choice goes in as the entry to
// start on and comes out as the one chosen, so the menu reopens on the entry used last.
void runModemMenu(SettingScreens& s) {
  // Kept in the order of items, since the answer 1 to 6 picks the function at choice - 1. A new
  // entry goes into both lists at the same place, and the count passed to menuSelect grows with
  // them.
  static constexpr void (*screens[])(SettingScreens&) = {runModemStrings,    runMoreStrings, runLineSettings,
                                                          runDialingCommands, runChatStrings, runTranslationUsage};
  MenuItems items{"Strings", "More Strings", "Baud etc", "Dialing", "Chat Strings", "Translation"};
  PopupWindow window(s.windows, 4, 4, 19, 13, "[ MODEM ]");
  int choice = 1;
  for (;;) {
    // Set on every round, not just once, so the menu gets its own area and colours back whatever
    // the last screen left. The corners repeat those of the popup above.
    s.windows.console().window(4, 4, 19, 13);
    s.windows.useNormalColors();
    s.windows.hideCursor();
    s.windows.menuSelect(1, items, 6, true, true, choice);
    if (choice == 0) return;
    screens[choice - 1](s);
  }
}

// The settings point straight at the strings in the record, so an edit needs no copying back
// afterwards.
void runModemStrings(SettingScreens& s) {
  ConfigRecord& r = s.state;
  PopupWindow window(s.windows, 3, 2, 76, 23, "[ MODEM STRINGS ]");
  static constexpr std::string_view labels[] = {"Init Modem String: ", "Hang Up String   : ", "Answer String    : ",
                                                "300 Baud Connect : ", "1200 Baud Connect: ", "2400 Baud Connect: ",
                                                "4800 Baud Connect: ", "9600 Baud Connect: "};
  for (int k = 0; k < 8; ++k) s.windows.writeAt(3, 3 + 2 * k, labels[k]);
  s.windows.writeAt(3, 21, notationLine);
  // The order must follow labels: a setting has no row of its own, and its place in the array
  // decides which label it stands beside.
  const std::array<TextSetting, 8> settings{{
      {&r.modemInitString, modemStringLimit, "Enter String To Initialize Modem."},
      {&r.modemHangUpString, modemStringLimit, "Enter String To Hang Up Modem."},
      {&r.modemAnswerString, modemStringLimit, "Enter String To Make Modem Answer The Phone."},
      {&r.connectStrings[0], shortStringLimit, "Enter String Modem Sends When Connecting With 300 Baud."},
      {&r.connectStrings[1], shortStringLimit, "Enter String Modem Sends When Connecting With 1200 Baud."},
      {&r.connectStrings[2], shortStringLimit, "Enter String Modem Sends When Connecting With 2400 Baud."},
      {&r.connectStrings[3], shortStringLimit, "Enter String Modem Sends When Connecting With 4800 Baud."},
      {&r.connectStrings[4], shortStringLimit, "Enter String Modem Sends When Connecting With 9600 Baud."},
  }};
  // The layout has to agree with the labels drawn above: they start at column 3 and are 19
  // characters long, which puts the fields at column 22, on every second row from row 3.
  editSettings(s.widgets, {3, 19, 22, 3, 2, 40}, settings);
  window.close();
  s.windows.hideCursor();
}

void runMoreStrings(SettingScreens& s) {
  ConfigRecord& r = s.state;
  PopupWindow window(s.windows, 3, 2, 76, 23, "[ MORE STRINGS ]");
  s.windows.writeAt(3, 3, "Modem No Connect Strings:");
  std::array<TextSetting, noConnectStringCount> settings{};
  for (std::size_t k = 0; k < noConnectStringCount; ++k) {
    const int row = 6 + 2 * static_cast<int>(k);
    s.windows.writeAt(3, row, std::string(1, static_cast<char>('A' + k)) + ". ");
    // Cut to the 25 columns of the field, because a loaded string may be longer than the editor
    // would let the user type.
    s.windows.writeAt(6, row, r.noConnectStrings[k].substr(0, 25));
    // No prompt is given per string here; the fixed line written on row 19 below serves them all.
    settings[k] = {&r.noConnectStrings[k], shortStringLimit};
  }
  s.windows.writeAt(3, 19, "  Enter Strings Modem Sends When Not Connecting.");
  s.windows.writeAt(3, 21, notationLine);
  editSettings(s.widgets, {3, 19, 6, 6, 2, 25}, settings);
  window.close();
  s.windows.hideCursor();
}

void runDialingCommands(SettingScreens& s) {
  ConfigRecord& r = s.state;
  PopupWindow window(s.windows, 2, 3, 70, 18, "[ DIALING COMMANDS ]");
  static constexpr std::string_view labels[] = {"Dialing Prefix    : ", "Dialing Suffix    : ",
                                                "Dial Cancel String: ", "Dial Time         : ",
                                                "Redial Pause      : "};
  for (int k = 0; k < 5; ++k) s.windows.writeAt(3, 3 + 2 * k, labels[k]);
  s.windows.writeAt(3, 15, notationLine);
  // The two numbers are edited as text, in local copies that accept digits only, while the three
  // strings are edited in the record itself.
  std::string dialTime = std::to_string(r.dialTime);
  std::string redialPause = std::to_string(r.redialPause);
  const CharSet digits = CharSet::range('0', '9');
  const std::array<TextSetting, 5> settings{{
      {&r.dialPrefix, shortStringLimit, "Enter String To Send Before Dialing Number."},
      {&r.dialSuffix, shortStringLimit, "Enter String To Send After Dialing Number."},
      {&r.dialCancelString, shortStringLimit, "Enter String To Send When Canceling Dial."},
      {&dialTime, numberDigits, "Enter Time For Dialing Attempt.", digits},
      {&redialPause, numberDigits, "Enter Time For Pausing Between Dial Attempts.", digits},
  }};
  editSettings(s.widgets, {3, 13, 23, 3, 2, 25}, settings);
  // Without these two lines the edited numbers would be lost. The fields take up to 25 digits,
  // more than the record can hold, so the conversion does the capping; a field left empty is
  // stored as 0.
  r.dialTime = numberFromDigits(dialTime);
  r.redialPause = numberFromDigits(redialPause);
  window.close();
  s.windows.hideCursor();
}

void runChatStrings(SettingScreens& s) {
  ConfigRecord& r = s.state;
  PopupWindow window(s.windows, 6, 4, 76, 16, "[ CHAT STRINGS ]");
  s.windows.writeAt(3, 3, "Enter Chat Strings That When Received Screen Would Be Cleared:");
  std::array<TextSetting, chatStringCount> settings{};
  for (std::size_t k = 0; k < chatStringCount; ++k) {
    s.windows.writeAt(3, 5 + 2 * static_cast<int>(k), std::string(1, static_cast<char>('A' + k)) + ". ");
    settings[k] = {&r.chatStrings[k], chatStringLimit};
  }
  editSettings(s.widgets, {3, 13, 6, 5, 2, 60}, settings);
  window.close();
  s.windows.hideCursor();
}

void runLineSettings(SettingScreens& s) {
  PopupWindow window(s.windows, 11, 4, 66, 19, "[ MODEM SET UP ]");
  editLineSettings(s.windows, s.state, "              <Esc> - Go To Main Menu");
  window.close();
  s.windows.hideCursor();
}

void runTranslationUsage(SettingScreens& s) {
  ConfigRecord& r = s.state;
  MenuItems items{"Incoming", "Outgoing", "Both", "Neither"};
  // Turns the two flags into the entry to start on: incoming alone is 1, outgoing alone 2, both 3
  // and neither 4.
  int choice = r.translateIncoming ? (r.translateOutgoing ? 3 : 1) : (r.translateOutgoing ? 2 : 4);
  PopupWindow window(s.windows, 15, 8, 56, 12, "[ TRANSLATION TABLE USAGE ]");
  s.windows.menuSelect(3, items, 4, false, false, choice);
  window.close();
  // 0 means that nothing was chosen, so both flags stay as they were; going on would clear them,
  // as "Neither" does.
  if (choice == 0) return;
  r.translateIncoming = choice == 1 || choice == 3;
  r.translateOutgoing = choice == 2 || choice == 3;
}

}  // namespace dorv
