#include "terminal/screendb/fast_menus.h"

#include <string>
#include <utility>

#include "terminal/screendb/data_file_error.h"

namespace dorv {

FastMenus::FastMenus(WindowLibrary& windows, TerminalState& state, const ConfigRecord& config)
    : state_(state), config_(config), screenDb_(windows.console(), [&windows] { showDataFileError(windows); }) {}

LookupOutcome FastMenus::lookup(uint32_t key) {
  return screenDb_.lookupScreen(key, {state_.bbsName, state_.bbsBasePath, config_.suppressColor}, state_.clearAllowed);
}

std::optional<LookupOutcome> FastMenus::lookupCompleted() {
  const std::optional<uint32_t> key = detector_.completedCode();
  if (!key) return std::nullopt;
  return lookup(*key);
}

void FastMenus::setDatabase(std::string_view name) {
  dorv::setDatabase({state_.bbsName, state_.bbsBasePath}, config_.bbsDataPath, name);
}

void FastMenus::changeBbs(FileChooser& chooser, std::function<void()> redrawStatusLine,
                          std::function<void(std::string_view)> writeLogLine) {
  ChangeBbsServices services{
      [&chooser](std::string_view mask, std::string_view title, std::string_view kind) {
        std::string result;
        chooser.ChooseFile(result, mask, title, kind);
        return result;
      },
      std::move(redrawStatusLine), std::move(writeLogLine)};
  dorv::changeBbs({state_.bbsName, state_.bbsBasePath}, config_.bbsDataPath, config_.logOn, services);
}

}  // namespace dorv
