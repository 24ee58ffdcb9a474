#include "screen_codes_page.h"

#include <string>

#include "asking_stream.h"

namespace dorv::demobbs {

std::unique_ptr<PageStream> openEditingCodes(const BoardOptions&, CallerInfo&) {
  std::string t = "\x1b[1;31;44m\x1b" "cEditing codes";
  t += "\x1b[2;1HDCH: ABxxCD\x1b[2;8H\x1b[2P";
  t += "\x1b[3;1HICH: ABCD\x1b[3;8H\x1b[2@";
  t += "\x1b[4;1HECH: ABxxCD\x1b[4;8H\x1b[2X";
  t += "\x1b[5;1HREP: =\x1b[9b";
  t += "\x1b[6;1HCHA:\x1b[10GG\x1b[20``";
  t += "\x1b[7;1HVPA:\x1b[2;60H\x1b[7dd";
  t += "\x1b[10;40H\x1b[2FCPL";
  t += "\x1b[8;40H\x1b[ECNL";
  t += "\x1b[9;20H\x1b[ZZ";
  t += "\x1b[10;1Hline one\x1b[11;1Hline two\x1b[12;1Hline three\x1b[11;1H\x1b[M\x1b[10;1H\x1b[L";
  t += "\x1b[13;1HSaved:\x1b" "7\x1b[1;70H\x1b" "8here";
  t += "\x1b[15;1H\x1bMRI";
  t += "\x1b[14;10H\x1b" "DIND\x1b" "ENEL";
  t += "\x1b[17;1HStrings:[\x1b]0;A title\x07\x1bPq#0;2;0;0;0\x1b\\ok\x1b_hidden\x1b\\\x1b^private\x1b\\]";
  t += "\x1b[18;1HWrap off:\x1b[?7l\x1b[18;78Habcdef\x1b[?7h";
  t += "\x1b[19;1H\x1b[0;5;41mhot\x1b[0m";
  t += "\x1b[23;1HBelow the region XXXX";
  t += "\x1b[20;22r\x1b[20;1Hr1\x1b[21;1Hr2\x1b[22;1Hr3\n\x1b[T\x1b[r";
  t += "\x1b[23;17H\x1b[J\x1b[23;1H";
  return std::make_unique<TextStream>(t + commandPrompt());
}

std::unique_ptr<PageStream> openColourCodes(const BoardOptions&, CallerInfo&) {
  std::string t = "\x1b[2J\x1b[H\x1b[0mColours";
  t += "\x1b[2;1H\x1b[0;38;5;21mblue \x1b[0;38;5;226myellow \x1b[0;37;48;5;28mgreen";
  t += "\x1b[3;1H\x1b[0;38;2;255;85;255mmagenta \x1b[0;48;2;170;0;0mred";
  t += "\x1b[4;1H\x1b[0;91mbright red \x1b[0;30;107mgrey";
  t += "\x1b[5;1H\x1b[0;44m[\x1b[8msecret\x1b[28m]";
  t += "\x1b[6;1H\x1b[0;7;36mREV\x1b[27mUNREV";
  t += "\x1b[7;1H\x1b[?33h\x1b[0;5;44mice\x1b[0m\x1b[8;1H";
  return std::make_unique<TextStream>(t + commandPrompt());
}

// Asks, then shows what came back, each escape as "ESC".
class ProbeStream final : public AskingStream {
 public:
  ProbeStream() : AskingStream("\x1b[2J\x1b[H\x1b[0m\x1b[c\x1b[5n") {}

  bool takesSequences() const override { return true; }

  // Two answers are awaited: the attributes (ending "c") and the status (ending "n").
  void key(uint8_t k) override {
    if (k == 0x1b)
      answers_ += "ESC";
    else if (k >= 0x20 && k < 0x7f)
      answers_ += static_cast<char>(k);
    if (k == 'c' || k == 'n') answers_ += ' ';
    if (k == 'n' || answers_.size() > 60) showAnswers();
  }

 private:
  void showAnswers() {
    std::string t = "\x1b[3;1H" + std::string(40, 'A') + "\x1b[4;1H" + std::string(40, 'B') + "\x1b[5;1H" +
                    std::string(40, 'C');
    t += "\x1b[4;5H\x1b[1J\x1b[1;1HAnswers: " + answers_ + "\x1b[6;1H";
    finish(t + commandPrompt());
  }

  std::string answers_;
};

std::unique_ptr<PageStream> openProbeCodes(const BoardOptions&, CallerInfo&) {
  return std::make_unique<ProbeStream>();
}

}  // namespace dorv::demobbs
