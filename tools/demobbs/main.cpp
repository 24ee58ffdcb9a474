// dorv_demobbs: a small Telnet board on 127.0.0.1 to call with the terminal, for
// demonstrations and end-to-end tests.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "board_server.h"
#include "unanswered_listener.h"

namespace {

// The handler may run between any two instructions, so it does no more than set this flag; the
// unanswered loop polls it and the server's run() is given it.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// Written to standard output when asked for with --help, and to standard error after a bad command
// line, so that standard output then stays empty.
void usage(std::ostream& out) {
  out << "usage: dorv_demobbs [--port N] [--art FILE-OR-FOLDER] [--chat TEXT] [--megabytes N]\n"
         "                    [--name BOARD-NAME] [--max-callers N] [--idle-seconds N]\n"
         "                    [--fast-menu-key HEX] [--fast-menu-cps N] [--ask-logon]\n"
         "                    [--fast-menu-hold FILE] [--files FOLDER] [--raw] [--first-page KEY]\n"
         "                    [--record-input FILE]\n"
         "       dorv_demobbs [--name BOARD-NAME] [--fast-menu-key HEX] --write-fast-menu FILE\n"
         "       dorv_demobbs --unanswered [--port N]\n"
         "Listens on 127.0.0.1 only. --port 0 picks a free port; the port is printed.\n"
         "The F page sends the fast-menu code, then its screen at --fast-menu-cps characters\n"
         "a second (default 480; 0: at once); with --fast-menu-hold the screen waits until\n"
         "FILE exists, which is removed once the screen is sent. --write-fast-menu writes\n"
         "that screen as an ANSI file for dorvzdb and ends. --unanswered listens but never\n"
         "answers a caller (a modem dialling it gives up with NO CARRIER). The D page sends\n"
         "the files of --files FOLDER by ZMODEM (sz); the U page receives into\n"
         "FOLDER/uploads (rz -E). --raw speaks plain TCP, no Telnet: bytes pass as they are\n"
         "both ways. --first-page opens that page at connect instead of the welcome screen;\n"
         "pages # (forty lines of greeting) and % (a stream for as long as the caller stays)\n"
         "are for that, and P (a terminal probe) too.\n"
         "--record-input appends every byte callers send (Telnet aside) to FILE, for a test\n"
         "to read what reached the board.\n";
}

// Takes digits only, with no sign or space, and both limits are included. Nine digits at most keep
// the sum inside an int (999999999 is below 2147483647), so the range test comes after the loop
// without risk of overflow.
std::optional<int> number(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The 0x prefix is optional, but "0x" alone is refused as empty. Eight digits fill the 32 bits
// exactly, so no shift loses a digit: "1F" gives 1, then 1 * 16 + 15 = 31.
std::optional<uint32_t> hexNumber(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

// Ends with 0 after normal work, 1 when a file cannot be written or the port cannot be opened, and
// 2 for a bad command line.
int main(int argc, char** argv) {
  dorv::demobbs::BoardOptions options;
  std::string fastMenuFile;
  bool unanswered = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      return 0;
    }
    if (arg == "--unanswered") {
      unanswered = true;
      continue;
    }
    if (arg == "--ask-logon") {
      options.askLogon = true;
      continue;
    }
    if (arg == "--raw") {
      options.raw = true;
      continue;
    }
    // Options that stand alone were handled above and went on with continue, so whatever gets here
    // needs an argument after it.
    if (i + 1 >= argc) {
      std::cerr << "dorv_demobbs: " << arg << (arg.starts_with("--") ? " needs a value\n" : ": unknown option\n");
      usage(std::cerr);
      return 2;
    }
    // Stepping i takes the value out of the loop, so it is not read as an option even if it looks
    // like one: --name --raw names the board "--raw".
    std::string_view value = argv[++i];
    std::optional<int> n;
    bool ok = true;
    if (arg == "--port") {
      ok = (n = number(value, 0, 65535)).has_value();
      if (ok) options.port = *n;
    } else if (arg == "--megabytes") {
      ok = (n = number(value, 0, 4096)).has_value();
      if (ok) options.floodMegabytes = *n;
    } else if (arg == "--max-callers") {
      ok = (n = number(value, 1, 1000)).has_value();
      if (ok) options.maxCallers = *n;
    } else if (arg == "--idle-seconds") {
      ok = (n = number(value, 0, 86400)).has_value();
      if (ok) options.idleSeconds = *n;
    } else if (arg == "--fast-menu-key") {
      auto key = hexNumber(value);
      ok = key.has_value();
      if (ok) options.fastMenuKey = *key;
    } else if (arg == "--fast-menu-cps") {
      ok = (n = number(value, 0, 1000000)).has_value();
      if (ok) options.fastMenuCps = *n;
    } else if (arg == "--fast-menu-hold") {
      options.fastMenuHold = value;
    } else if (arg == "--write-fast-menu") {
      fastMenuFile = value;
    } else if (arg == "--first-page") {
      // The size is tested first, so value[0] is not read from an empty value. findPage knows the
      // unlisted pages and folds lower case, so # and p both pass; the key is stored as typed.
      ok = value.size() == 1 && dorv::demobbs::findPage(value[0]) != nullptr;
      if (ok) options.firstPage = value[0];
    } else if (arg == "--files") {
      options.filesPath = value;
    } else if (arg == "--record-input") {
      options.inputRecord = value;
    } else if (arg == "--art") {
      options.artPath = value;
    } else if (arg == "--chat") {
      options.chatString = value;
    } else if (arg == "--name") {
      options.boardName = value;
    } else {
      std::cerr << "dorv_demobbs: unknown option " << arg << "\n";
      usage(std::cerr);
      return 2;
    }
    // One test serves the whole chain: a value that failed its check has left its option
    // untouched, and options that take free text leave ok true.
    if (!ok) {
      std::cerr << "dorv_demobbs: bad value for " << arg << ": " << value << "\n";
      return 2;
    }
  }

  // Done after the loop, so --name and --fast-menu-key count wherever they stand on the command
  // line. No signal handler or socket is set up on this path.
  if (!fastMenuFile.empty()) {
    const std::string screen = dorv::demobbs::fastMenuScreen(options);
    std::ofstream out(fastMenuFile, std::ios::binary | std::ios::trunc);
    out.write(screen.data(), static_cast<std::streamsize>(screen.size()));
    // Closing flushes the buffer, so an error that shows only then, such as a full disk, is caught
    // by the test below.
    out.close();
    if (!out) {
      std::cerr << "dorv_demobbs: cannot write " << fastMenuFile << "\n";
      return 1;
    }
    return 0;
  }

  // A write to a socket or pipe whose other end has gone would end the whole process by default;
  // ignored, the signal leaves the write to fail with an error instead. It must be set before
  // callers are served.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);

  if (unanswered) {
    dorv::demobbs::UnansweredListener listener;
    std::string error;
    if (!listener.listen(options.port, error)) {
      std::cerr << "dorv_demobbs: cannot listen on " << error << "\n";
      return 1;
    }
    std::printf("dorv_demobbs listening on 127.0.0.1:%d and never answering\n", listener.port());
    // Standard output to a pipe or file is held in a buffer; without the flush a test that waits
    // for the port would not see it while the program runs.
    std::fflush(stdout);
    while (!stopRequested) ::sleep(1);
    return 0;
  }

  dorv::demobbs::BoardServer server(options);
  std::string error;
  if (!server.listen(error)) {
    std::cerr << "dorv_demobbs: cannot listen on " << error << "\n";
    return 1;
  }
  std::printf("dorv_demobbs listening on 127.0.0.1:%d\n", server.port());
  std::fflush(stdout);
  server.run(stopRequested);
  return 0;
}
