/*
 * Turns a completed code into a key, looks up its screen and keeps the outcome. Name and path are
 * read from the call state at each lookup, so a newly chosen database applies from the next code.
 */
#include "terminal/screendb/fast_menus.h"

#include <string>
#include <utility>

#include "terminal/screendb/data_file_error.h"

namespace dorv {

// The error callback keeps a reference to windows, which must therefore outlive this object.
FastMenus::FastMenus(WindowLibrary& windows, CallState& call, const ConfigRecord& config, ScreenWriter& writer)
    : call_(call),
      config_(config),
      writer_(writer),
      screenDb_(windows.console(), [&windows] { showDataFileError(windows); }) {}

LookupOutcome FastMenus::lookup(uint32_t key) {
  bool clearAllowed = writer_.clearAllowed();
  const LookupOutcome outcome =
      screenDb_.lookupScreen(key, {call_.bbsName, call_.bbsBasePath, config_.suppressColor}, clearAllowed);
  writer_.setClearAllowed(clearAllowed);
  return outcome;
}

std::optional<LookupOutcome> FastMenus::lookupCompleted() {
  const std::optional<uint32_t> key = detector_.completedCode();
  // Thirteen filled positions need not hold a code; lastLookup_ then keeps its earlier value.
  if (!key) return std::nullopt;
  lastLookup_ = lookup(*key);
  return lastLookup_;
}

void FastMenus::setDatabase(std::string_view name) {
  dorv::setDatabase({call_.bbsName, call_.bbsBasePath}, config_.bbsDataPath, name);
}

void FastMenus::changeBbs(FileChooser& chooser, StatusLineRedraw& statusLine, LogWriter& log) {
  ChangeBbsServices services{
      [&chooser](std::string_view mask, std::string_view title, std::string_view kind) {
        std::string result;
        chooser.ChooseFile(result, mask, title, kind);
        return result;
      },
      statusLine, log};
  // Qualified, because the member of the same name hides the free function.
  dorv::changeBbs({call_.bbsName, call_.bbsBasePath}, config_.bbsDataPath, config_.logOn, services);
}

}  // namespace dorv
