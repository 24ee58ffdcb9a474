/*
 * Keeps dial numbers too long for the phone file in a text file beside it. Writing stores each
 * long number with its entry's name and its cut form; reading parses those lines and gives each
 * whole number back to the entry whose name and cut number agree. Both directions find the file
 * through addressFilePath().
 */
#include "terminal/dialing/address_file.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/pc/file_names.h"
#include "platform/pc/file_replacement.h"

namespace dorv {
namespace {

constexpr std::string_view heading =
    "# DorvTerm long addresses: name<tab>number as in the phone file<tab>whole number\n";

// One parsed line; taken is set once an entry has used it, so that two entries alike in name and
// cut number get different lines.
struct AddressLine {
  std::string name;
  std::string cut;
  std::string whole;
  bool taken = false;
};

bool isLong(const DialEntry& entry) { return entry.phoneNumber.size() > dialField::phoneNumber; }

std::string cutNumber(const std::string& whole) { return whole.substr(0, dialField::phoneNumber); }

std::vector<AddressLine> parse(const std::string& text) {
  std::vector<AddressLine> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line may lack its line break; it then ends with the text, and the step past it ends
    // the loop.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t first = line.find('\t');
    // Without a first tab the second search is skipped, as first + 1 would wrap round to 0 and
    // search from the start.
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    AddressLine parsed{std::string(line.substr(0, first)), std::string(line.substr(first + 1, second - first - 1)),
                       std::string(line.substr(second + 1))};
    // Clipped before the check below, so an overlong number is kept in its first 60 characters
    // rather than dropped.
    if (parsed.whole.size() > longestDialNumber) parsed.whole.resize(longestDialNumber);
    // A line whose number no longer begins with what the phone file holds is stale.
    if (parsed.whole.size() <= dialField::phoneNumber || cutNumber(parsed.whole) != parsed.cut) continue;
    lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace

std::string addressFilePath(const std::string& phoneFilePath) {
  std::string path = phoneFilePath;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot counts only after the last slash: "my.dir/phones" has no extension and becomes
  // "my.dir/phones.ADR".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (hasExtension) {
    // The first letter of the extension decides: "main.fon" gives "main.adr", while "MAIN.FON" and
    // a name ending in a bare dot give ".ADR".
    const bool lower = path.size() > dot + 1 && path[dot + 1] >= 'a' && path[dot + 1] <= 'z';
    path = path.substr(0, dot) + (lower ? ".adr" : ".ADR");
  } else {
    path += ".ADR";
  }
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  return existingOrNewFile(path.substr(0, nameAt), path.substr(nameAt));
}

void readAddressFile(const std::string& phoneFilePath, DialTable& table) {
  std::ifstream in(addressFilePath(phoneFilePath), std::ios::binary);
  if (!in) return;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<AddressLine> lines = parse(text);
  for (int n = 1; n <= dialLimit && !lines.empty(); ++n) {
    DialEntry& entry = table.entry(n);
    // Only a number that fills the field exactly can have been cut. A shorter one is already
    // whole, and a longer one has its address.
    if (entry.phoneNumber.size() != dialField::phoneNumber) continue;
    for (AddressLine& line : lines) {
      if (line.taken || line.name != entry.name || line.cut != entry.phoneNumber) continue;
      entry.phoneNumber = line.whole;
      line.taken = true;
      break;
    }
  }
}

bool writeAddressFile(const std::string& phoneFilePath, const DialTable& table) {
  const std::string path = addressFilePath(phoneFilePath);
  std::string text(heading);
  bool any = false;
  for (int n = 1; n <= dialLimit; ++n) {
    const DialEntry& entry = table.entry(n);
    if (!isLong(entry)) continue;
    const std::string whole = entry.phoneNumber.substr(0, longestDialNumber);
    // The name is cut to its field length too, so that it equals the name the phone file gives
    // back on the next read.
    text += entry.name.substr(0, dialField::name) + "\t" + cutNumber(whole) + "\t" + whole + "\n";
    any = true;
  }
  // A file that was not there to remove counts as success; errno is looked at only after unlink
  // has failed.
  if (!any) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  return replaceFile(path, std::string_view(text), privateFileMode) == 0;
}

}  // namespace dorv
