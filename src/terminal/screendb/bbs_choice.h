// Choosing the board whose screen database the fast menus use: by the user (Alt-B,
// "Change BBS") or by the dialing directory entry that connected.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/common/log_writer.h"
#include "terminal/common/status_line_redraw.h"

namespace dorv {

inline constexpr std::size_t bbsNameLength = 8;

// bbsDataPath + "/" + name, the separator left out when the directory is empty (the
// current directory) or already ends in "/", "\" or ":". A "\" in the stored
// directory (a setting written on DOS) is read as "/".
std::string databaseBasePath(std::string_view bbsDataPath, std::string_view name);

// The two fields of the terminal state that name the chosen database.
struct BbsChoice {
  std::string& bbsName;
  std::string& bbsBasePath;
};

// Set the database for a dialled entry that names one (cut to 8 characters).
void setDatabase(BbsChoice choice, std::string_view bbsDataPath, std::string_view name);

struct ChangeBbsServices {
  // ChooseFile(mask, title, kind): the chosen base name, or empty when the user left
  // with Esc or no file matched.
  std::function<std::string(std::string_view mask, std::string_view title, std::string_view kind)>
      chooseFile;
  // The status line shows bbsName: redrawn with its clock.
  StatusLineRedraw& statusLine;
  // Written to only when the log is on.
  LogWriter& log;
};

// Alt-B and the main menu's "Change BBS". A cancelled choice leaves no database
// chosen, and is logged too.
void changeBbs(BbsChoice choice, std::string_view bbsDataPath, bool logOn,
               const ChangeBbsServices& services);

}  // namespace dorv
