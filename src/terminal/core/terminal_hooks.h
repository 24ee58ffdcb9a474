// Where the subsystems that join the terminal later plug into its main loop: the script
// runner, fast menus, automatic downloads, the back scroll, the ASCII upload, the
// dialing directory's command-line mode, the translation tables and the keyboard
// dispatch. An empty hook does nothing; until the keyboard dispatch is plugged in, a
// typed key goes to the line (shown too while local echo is on).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dorv {

struct TerminalHooks {
  // Start-up: the translation tables, after they were set to identity.
  std::function<void()> loadTranslationTables;
  // First loop turn with command-line arguments: dials the entries named; sets
  // commandLineDialDone.
  std::function<void()> dialFromCommandLine;

  // The script runner: a due step each turn, the shown characters, silence on idle
  // turns, and stopping at the end.
  std::function<void()> scriptStep;
  std::function<void(uint8_t)> scriptOnText;
  std::function<void()> scriptOnIdle;
  std::function<void()> stopScript;
  // The running script's name for the status line; empty when none runs.
  std::function<std::string()> runningScriptName;

  // A protocol's start string arrived (1..8).
  std::function<void(int protocol)> automaticDownload;
  // Every received byte, after the chat watchers; may draw a stored screen.
  std::function<void(uint8_t)> fastMenuByte;
  // Alt-B and the main menu's "Change BBS"; and the dialing engine's choice of the
  // database a dialled entry names.
  std::function<void()> changeBbs;
  std::function<void(std::string_view name)> setDatabase;
  // Every shown character, last.
  std::function<void(uint8_t)> recordBackScroll;

  // The ASCII upload: whether one runs, one step of it, and Esc stopping it.
  std::function<bool()> asciiUploadRunning;
  std::function<void()> asciiUploadStep;
  std::function<void()> stopAsciiUpload;

  // One waiting key, read and acted on (the keyboard dispatch). Leaves lastScanCode for
  // the loop's Alt-X test.
  std::function<void()> handleKey;
};

}  // namespace dorv
