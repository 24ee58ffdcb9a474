/*
 * Builds a long list of invented messages. The line maker derives each row from its index alone,
 * so LongPageStream can ask for rows one at a time and nothing but the closing text is held. That
 * text, with the prompt, follows once the megabyte total is met.
 */
#include "message_list_page.h"

#include <algorithm>
#include <array>
#include <string>

#include "ansi_builder.h"
#include "long_page_stream.h"

namespace dorv::demobbs {
namespace {

// Every 20th line a header in colour; the others plain text up to 79 columns.
std::string listLine(std::size_t n) {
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
  // Right-aligns the number in six columns: 42 gets four spaces. The min stops the unsigned
  // subtraction from wrapping at seven digits; the row then grows wider.
  std::string line(6 - std::min<std::size_t>(number.size(), 6), ' ');
  line += number + "  ";
  std::string subject = subjects[n % subjects.size()];
  subject.resize(36, ' ');
  std::string name = names[(n / 3) % names.size()];
  name.resize(15, ' ');
  // The day runs from 10 to 27, so it keeps two digits: row 25 gives 2-17-26.
  line += subject + name + std::to_string(1 + n % 12) + "-" + std::to_string(10 + n % 18) + "-26\r\n";
  return line;
}

}  // namespace

std::unique_ptr<PageStream> openMessageList(const BoardOptions& options, CallerInfo&) {
  AnsiBuilder b;
  b.reset().newLine().text("End of " + std::to_string(options.floodMegabytes) + " MB message list.").newLine();
  return std::make_unique<LongPageStream>(options.floodMegabytes, listLine, b.take() + commandPrompt());
}

}  // namespace dorv::demobbs
