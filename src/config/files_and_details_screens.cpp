// The directories-and-files and personal-details forms.
#include <array>

#include "config/form_screen.h"
#include "config/setting_screens.h"
#include "shared/widgets/fit_text.h"

namespace dorv {
namespace {

constexpr int pathLimit = 64;
constexpr int phoneFileLimit = 8;
constexpr int detailLimit = 50;
// The longest help text below has 55 characters, so this minimum decides the width and each line
// is padded to 58.
constexpr std::size_t filesHelpWidth = 58;

// Only a truly empty string is replaced; one made of blanks stays as typed.
void defaultWhenEmpty(std::string& text, std::string_view fallback) {
  if (text.empty()) text = fallback;
}

}  // namespace

void runFilesScreen(SettingScreens& s) {
  ConfigRecord& r = s.state;
  PopupWindow window(s.windows, 1, 3, 78, 22, "[ DIRECTORIES AND FILES SET UP ]");
  // Each entry points at a string in the editing record, so the form's results land there
  // directly. The order must match the labels, since both are taken by the same index.
  const std::array<TextSetting, 7> settings{{
      {&r.bbsDataPath, pathLimit, "Enter Full Path In Which All BBSs Data Files Are."},
      {&r.imageFileName, pathLimit, "Enter Full File Name ( Path Allowed ) For Image File."},
      {&r.phoneDirPath, pathLimit, "Enter Full Path In Which All Phone Dir Files Are In."},
      {&r.defaultPhoneFile, phoneFileLimit, "Enter Default Phone Dir File Name ( No Extension )."},
      {&r.captureFileName, pathLimit, "Enter File Name ( Path Allowed ) For Capture File."},
      {&r.logFileName, pathLimit, "Enter File Name ( Full Path Recommended ) For Log File."},
      {&r.scriptPath, pathLimit, "Enter Full Path In Which All Script Files Are."},
  }};
  static constexpr std::string_view labels[] = {"BBSs Data File Path ... ", "DorvTerm Image File ... ",
                                                "Phone Dir File Path ... ", "Default Phone File  ... ",
                                                "Capture File Name   ... ", "Log File Name       ... ",
                                                "Script Files Path   ... "};
  // Rows run 3, 5, ... 15. A label is 24 characters from column 3, which puts the value at column
  // 27.
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const std::string& value = *settings[k].text;
    s.windows.writeAt(3, 3 + 2 * static_cast<int>(k), labels[k]);
    // Paths may hold 64 characters but have 45 columns, so they are fitted; the short phone file
    // name is written as it stands.
    s.windows.writeAt(27, 3 + 2 * static_cast<int>(k), settings[k].limit == phoneFileLimit ? value : FitText(value, 45));
  }
  // The field column, first row, row step and width repeat those used for drawing above and must
  // change with them.
  editSettings(s.widgets, {3, 18, 27, 3, 2, 45}, settings, filesHelpWidth);
  // This waits until the form has stored its texts, so a field the user emptied gets its default
  // back. The four other settings may stay empty.
  defaultWhenEmpty(r.defaultPhoneFile, "DorvTerm");
  defaultWhenEmpty(r.captureFileName, "Dorvane.Cap");
  defaultWhenEmpty(r.logFileName, "Dorvane.Log");
  window.close();
  s.windows.hideCursor();
}

void runDetailsScreen(SettingScreens& s) {
  ConfigRecord& r = s.state;
  PopupWindow window(s.windows, 2, 6, 78, 20, "[ PERSONAL DETAILS ]");
  static constexpr std::string_view labels[] = {"Full Name        :", "Full Address     :", "City - State     :",
                                                "Voice Phone      :"};
  for (int k = 0; k < 4; ++k) s.windows.writeAt(3, 3 + 2 * k, labels[k]);
  // No help texts are given, so the form clears any left by another screen.
  const std::array<TextSetting, 4> settings{{
      {&r.userName, detailLimit},
      {&r.userAddress, detailLimit},
      {&r.userCityState, detailLimit},
      {&r.userVoicePhone, detailLimit},
  }};
  editSettings(s.widgets, {3, 13, 22, 3, 2, 50}, settings);
  // Text beyond 50 characters is cut, so a 60-character name loses its last 10; shorter text is
  // untouched.
  for (const auto& setting : settings)
    if (setting.text->size() > detailLimit) setting.text->resize(detailLimit);
  window.close();
  s.windows.hideCursor();
}

}  // namespace dorv
