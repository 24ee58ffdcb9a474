/*
 * Keeps a database's name and file path in step by building the path from the already shortened
 * name.
 */
#include "terminal/screendb/bbs_choice.h"

#include <algorithm>

namespace dorv {

std::string databaseBasePath(std::string_view bbsDataPath, std::string_view name) {
  std::string path(bbsDataPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path.back() != '/' && path.back() != ':') path += '/';
  path += name;
  return path;
}

void setDatabase(BbsChoice choice, std::string_view bbsDataPath, std::string_view name) {
  // BbsChoice is passed by value but holds references, so these assignments reach the caller's
  // strings.
  choice.bbsName = std::string(name.substr(0, bbsNameLength));
  choice.bbsBasePath = databaseBasePath(bbsDataPath, choice.bbsName);
}

void changeBbs(BbsChoice choice, std::string_view bbsDataPath, bool logOn,
               const ChangeBbsServices& services) {
  std::string chosen = services.chooseFile(databaseBasePath(bbsDataPath, "*.zhd"), "Choose BBS", "DATA");
  // An empty choice clears bbsName and leaves bbsBasePath as the directory alone. This precedes
  // the redraw, which shows the name.
  setDatabase(choice, bbsDataPath, chosen);
  services.statusLine.drawStatusLine();
  services.statusLine.drawStatusClock();
  if (logOn) services.log.writeLogLine("Changing To: " + choice.bbsName + " BBS");
}

}  // namespace dorv
