#include "music_page.h"

#include <string>

namespace dorv::demobbs {

std::unique_ptr<PageStream> openMusic(const BoardOptions&, CallerInfo&) {
  std::string text = "\x1b[2J\x1b[HANSI music\r\n";
  text += "\x1b[|MBT240L8O4CEG>C\x0e";  // eighth notes at tempo 240: C E G and the C above
  text += "Notes on their way\r\n";
  text += "\x1b[|MFT240L8O4D\x0e";  // one note in the foreground
  // The classic form: after ESC [ = 2 M, ESC [ M starts music, "F" reading as "MF".
  text += "\x1b[=2M\x1b[MFO4E\x0e\x1b[=1M";
  text += "A long tune plays.\r\n";
  text += "\x1b[|MBT32L1O2CEG\x0e";  // three whole notes at tempo 32, 7.5 s each
  return std::make_unique<TextStream>(text + commandPrompt());
}

}  // namespace dorv::demobbs
