// The pop-up chooser that lists the base names of the files matching a mask (a BBS's
// screen database, a dialing directory, a script) and returns the one chosen.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "shared/window/window_library.h"
#include "terminal/dialogs/file_search.h"

namespace dorv {

// The list holds the first 250 matching names; the search stops there.
inline constexpr std::size_t chooserCapacity = 250;
inline constexpr std::size_t baseNameLength = 8;
inline constexpr int chooserPageLines = 15;

class FileChooser {
 public:
  FileChooser(WindowLibrary& windows, FileSearch& search) : windows_(windows), search_(search) {}

  // Called when the directory search breaks down after its second step: the terminal
  // closes its line, clears the screen and ends. Without it the chooser returns nothing.
  void setSearchBrokeDown(std::function<void()> end) { searchBrokeDown_ = std::move(end); }

  // result is the chosen base name (at most 8 characters), empty when the user left
  // with Esc or no file matched. title goes in the list's window title, kind in the
  // message for an empty list ("DATA", "DIR", "SCRIPT").
  void ChooseFile(std::string& result, std::string_view mask, std::string_view title, std::string_view kind);

 private:
  enum class Listing { complete, failedEarly, failedLate };
  Listing collect(std::string_view mask, std::vector<std::string>& names);
  void showNoFiles(std::string_view kind);
  std::string showOnly(const std::string& name);
  std::string showList(const std::vector<std::string>& names, std::string_view title);

  WindowLibrary& windows_;
  FileSearch& search_;
  std::function<void()> searchBrokeDown_;
};

}  // namespace dorv
