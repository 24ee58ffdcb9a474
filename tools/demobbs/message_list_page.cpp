#include "message_list_page.h"

#include <algorithm>
#include <array>
#include <string>

#include "ansi_builder.h"

namespace dorv::demobbs {
namespace {

class MessageListStream final : public PageStream {
 public:
  explicit MessageListStream(int megabytes)
      : total_(static_cast<std::size_t>(megabytes) << 20), megabytes_(megabytes) {}

  bool produce(std::string& out, std::size_t max) override {
    if (done_) return false;
    const std::size_t start = out.size();
    while (sent_ < total_ && out.size() - start < max) {
      const std::string line = listLine(lineNumber_++);
      const std::size_t take = std::min(line.size(), total_ - sent_);
      out.append(line, 0, take);
      sent_ += take;
    }
    if (sent_ < total_) return true;
    AnsiBuilder b;
    b.reset().newLine().text("End of " + std::to_string(megabytes_) + " MB message list.").newLine();
    out += b.take() + commandPrompt();
    done_ = true;
    return false;
  }

 private:
  // Every 20th line a header in colour; the others plain text up to 79 columns.
  static std::string listLine(std::size_t n) {
    static constexpr std::array<const char*, 8> subjects = {
        "Re: Upgrading to a faster modem",  "Looking for the new door games",
        "Sysop's notes for January",        "Re: Which file transfer protocol?",
        "Lost password, please help",       "Re: ANSI art contest results",
        "Meeting at the diner on Saturday", "Re: The message base is back up"};
    static constexpr std::array<const char*, 6> names = {"John Smith",  "Mary Jones", "The Sysop",
                                                        "Dave Miller", "Anna Berg",  "Pete Hollis"};
    if (n % 20 == 0) {
      AnsiBuilder b;
      b.colour(yellow).text(" Msg#   Subject                             From           Date").reset().newLine();
      return b.take();
    }
    std::string number = std::to_string(n);
    std::string line(6 - std::min<std::size_t>(number.size(), 6), ' ');
    line += number + "  ";
    std::string subject = subjects[n % subjects.size()];
    subject.resize(36, ' ');
    std::string name = names[(n / 3) % names.size()];
    name.resize(15, ' ');
    line += subject + name + std::to_string(1 + n % 12) + "-" + std::to_string(10 + n % 18) + "-26\r\n";
    return line;
  }

  std::size_t total_;
  int megabytes_;
  std::size_t sent_ = 0;
  std::size_t lineNumber_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<PageStream> openMessageList(const BoardOptions& options, CallerInfo&) {
  return std::make_unique<MessageListStream>(options.floodMegabytes);
}

}  // namespace dorv::demobbs
