// dorvzdb: builds, lists and unpacks the screen databases that the terminal's fast
// menus draw from, and prints the code a board sends for a screen.
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/file_replacement.h"
#include "platform/pc/printable_text.h"
#include "platform/pc/screen.h"
#include "terminal/screendb/ansi_export.h"
#include "terminal/screendb/bbs_choice.h"
#include "terminal/screendb/fast_menu_code.h"
#include "terminal/screendb/read_only_file.h"
#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_db_builder.h"
#include "terminal/screendb/screen_db_contents.h"
#include "terminal/screendb/screen_file.h"
#include "terminal/screendb/screen_index.h"
#include "terminal/screendb/screen_key_text.h"
#include "terminal/screendb/screen_list.h"

namespace {

using namespace dorv;

constexpr const char* usageFormat =
    "usage: dorvzdb build DATABASE KEY MODE FILE [KEY MODE FILE ...]\n"
    "       dorvzdb build DATABASE -f LIST\n"
    "       dorvzdb list DATABASE\n"
    "       dorvzdb extract DATABASE KEY OUTPUT\n"
    "       dorvzdb code KEY [--raw]\n"
    "\n"
    "DATABASE  the database's path without extension: BOARD is BOARD.zhi and BOARD.zhd\n"
    "KEY       8 hex digits and h (02081845h), 0x and hex digits, or a decimal number\n"
    "MODE      full (replaces the screen) or overlay (fills only blank cells)\n"
    "FILE      %s\n"
    "LIST      a text file of lines KEY MODE FILE (# starts a comment); FILE is\n"
    "          taken relative to the list's directory\n"
    "extract   writes the stored screen as a 4000-byte screen image, or as ANSI\n"
    "          text of rows 1-24 when OUTPUT is named .ans\n"
    "code      prints the 12 bytes a board sends to show the screen (--raw: writes them)\n";

// Help that was asked for goes to stdout and exits with 0; the same text after a wrong command
// line goes to stderr and exits with 2.
int usage(std::FILE* to = stderr) {
  std::fprintf(to, usageFormat, screenFileKinds);
  return to == stderr ? 2 : 0;
}

// Messages name files and words from the command line and the list: what reaches the
// user's terminal of them is escaped, so no control sequence in a name can act on it.
int fail(const std::string& message) {
  std::fprintf(stderr, "dorvzdb: %s\n", printableText(message, 1000).c_str());
  return 1;
}

// BOARD.zhi and BOARD.zhd both become BOARD, so either file's name works as DATABASE. Only
// all-lower and all-upper extensions are cut, and a name that is nothing but an extension stays
// whole.
std::string databaseBase(std::string path) {
  for (const char* ext : {".zhd", ".zhi", ".ZHD", ".ZHI"}) {
    if (path.size() > 4 && path.ends_with(ext)) return path.substr(0, path.size() - 4);
  }
  return path;
}

std::optional<uint8_t> parseMode(std::string_view word) {
  if (word == "full" || word == "FULL") return fullScreenMode;
  if (word == "overlay" || word == "OVERLAY") return overlayMode;
  return std::nullopt;
}

// where: "LIST:LINE" or "screen N" of the command line
using Input = ScreenListEntry;

// Checks one input in the order key, mode, file, and hands it to the builder only when all three
// are good. On failure error starts with in.where, so the user can find the list line or the
// command-line triple.
bool addInput(ScreenDbBuilder& builder, const Input& in, std::string& error) {
  auto key = parseScreenKey(in.key);
  if (!key) {
    error = in.where + ": bad key \"" + in.key + "\" (8 hex digits and h, 0x and hex digits, or decimal)";
    return false;
  }
  auto mode = parseMode(in.mode);
  if (!mode) {
    error = in.where + ": bad mode \"" + in.mode + "\" (full or overlay)";
    return false;
  }
  VideoBuffer image;
  if (!loadScreenFile(in.file, image, error)) {
    error = in.where + ": " + error;
    return false;
  }
  if (!builder.add(*key, *mode, image, error)) {
    error = in.where + ": " + error;
    return false;
  }
  return true;
}

bool readList(const std::string& listPath, std::vector<Input>& inputs, std::string& error) {
  std::ifstream list(listPath, std::ios::binary);
  if (!list) {
    error = "cannot open list " + listPath + ": " + std::strerror(errno);
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()};
  // listPath goes along because FILE names are relative to the list's directory and error places
  // name the list.
  return parseScreenList(text, listPath, inputs, error);
}

// Collects the inputs from a list or the command line, loads them all into the builder, and writes
// last: one bad input ends the command before the database files are touched.
int build(int argc, char** argv) {
  if (argc < 4) return usage();
  std::string base = databaseBase(argv[2]);
  std::vector<Input> inputs;
  std::string error;
  if (std::string_view(argv[3]) == "-f") {
    if (argc != 5) return usage();
    if (!readList(argv[4], inputs, error)) return fail(error);
  } else {
    // argc is at least 4 here, so the remainder test also catches a lone argument: argc 9 leaves
    // six words, two screens; argc 4 leaves one word and an error.
    if ((argc - 3) % 3 != 0) return fail("inputs come in threes: KEY MODE FILE");
    for (int i = 3; i + 2 < argc; i += 3) {
      // i runs 3, 6, 9, so i / 3 counts the screens from 1 for the messages.
      inputs.push_back({argv[i], argv[i + 1], argv[i + 2], "screen " + std::to_string(i / 3)});
    }
  }
  if (inputs.empty()) return fail("no screens to store");
  ScreenDbBuilder builder;
  for (const Input& in : inputs) {
    if (!addInput(builder, in, error)) return fail(error);
  }
  if (!builder.write(base, error)) return fail(error);
  // setDatabase cuts a name to bbsNameLength characters, so the terminal would not find a longer
  // one. The directory is left out of the count, and the database just written stays, with exit
  // status 0.
  auto slash = base.rfind('/');
  std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
  if (name.size() > bbsNameLength) {
    std::fprintf(stderr,
                 "dorvzdb: warning: the terminal chooses databases by names of up to %zu "
                 "characters; rename %s\n",
                 bbsNameLength, name.c_str());
  }
  std::printf("%s: %zu screens\n", base.c_str(), builder.size());
  return 0;
}

bool openDatabase(const std::string& base, ReadOnlyFile& index, ReadOnlyFile& data, std::string& error) {
  for (auto [file, ext] : {std::pair{&index, ".zhi"}, std::pair{&data, ".zhd"}}) {
    // open can refuse a file without setting errno, so it is cleared first; a zero afterwards is
    // reported as a missing file instead of as success.
    errno = 0;
    if (!file->open(base + ext)) {
      error = "cannot open " + base + ext + ": " + std::strerror(errno != 0 ? errno : ENOENT);
      return false;
    }
  }
  return true;
}

const char* damageText(RecordRead state) {
  switch (state) {
    case RecordRead::ok: return "";
    case RecordRead::readFailed: return "damaged: the record runs past the end of the data file";
    case RecordRead::tooLong: return "damaged: a stream is longer than 2000 bytes";
  }
  return "";
}

// Damage does not stop the listing: a bad record gets a line under its key and the loop goes on.
// Problems of the index as a whole go to stderr, so stdout holds only screen lines.
int list(int argc, char** argv) {
  if (argc != 3) return usage();
  std::string base = databaseBase(argv[2]);
  ReadOnlyFile index, data;
  std::string error;
  if (!openDatabase(base, index, data, error)) return fail(error);
  ScreenDbContents contents = readScreenDbContents(index, data);
  int damaged = 0;
  for (const ScreenDbEntry& e : contents.entries) {
    if (e.state != RecordRead::ok) {
      std::printf("%s %s\n", screenKeyText(e.key).c_str(), damageText(e.state));
      ++damaged;
      continue;
    }
    std::printf("%s %-7s %5u %5u\n", screenKeyText(e.key).c_str(),
                e.mode == overlayMode ? "overlay" : "full", e.characterLength, e.attributeLength);
  }
  // A failure of any one condition makes the exit status 1, so a script can use list as a check.
  // An empty index counts as bad although no record in it is damaged.
  bool good = damaged == 0 && contents.sorted && contents.strayIndexBytes == 0 && !contents.entries.empty();
  if (contents.entries.empty()) {
    std::fprintf(stderr, "dorvzdb: the index is empty: every fast menu shows the data-file error\n");
  }
  if (!contents.sorted) std::fprintf(stderr, "dorvzdb: the index is not sorted by key: lookups will miss screens\n");
  if (contents.strayIndexBytes != 0) {
    std::fprintf(stderr, "dorvzdb: the index ends in %llu stray bytes\n",
                 static_cast<unsigned long long>(contents.strayIndexBytes));
  }
  if (damaged != 0) std::fprintf(stderr, "dorvzdb: %d damaged records\n", damaged);
  return good ? 0 : 1;
}

// Goes from key to index entry to record to image; the offset found in the index says where to
// read the data file. OUTPUT is touched only after the record has been read and decoded.
int extract(int argc, char** argv) {
  if (argc != 5) return usage();
  std::string base = databaseBase(argv[2]);
  auto key = parseScreenKey(argv[3]);
  if (!key) return fail(std::string("bad key \"") + argv[3] + "\"");
  ReadOnlyFile index, data;
  std::string error;
  if (!openDatabase(base, index, data, error)) return fail(error);
  IndexSearch search = searchScreenIndex(index, *key);
  if (search.outcome == IndexSearch::Outcome::readFailed) return fail(base + ".zhi: the index is empty");
  if (search.outcome == IndexSearch::Outcome::notFound) {
    return fail("key " + screenKeyText(*key) + " is not in " + base);
  }
  ScreenDataRecord record;
  RecordRead state = readScreenDataRecord(data, search.offset, record);
  if (state != RecordRead::ok) return fail("screen " + screenKeyText(*key) + " is " + damageText(state));
  VideoBuffer image;
  // A cell is a character byte followed by its attribute. The image starts as light-grey blanks so
  // that cells the record does not fill have a defined value.
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  decodeScreenImage(record, image);
  std::string output = argv[4];
  std::string bytes = namedAnsi(output) ? ansiOfScreen(image) : std::string(image.begin(), image.end());
  // A file is replaced whole and, when new, kept private like every screen image; a
  // device or a pipe (/dev/stdout) is written as it is.
  struct stat there {};
  // stat follows links, so a link to a device counts as the device. When nothing exists yet stat
  // fails, and replaceFile below makes the file.
  if (::stat(output.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    std::ofstream out(output, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a write that fails only then is still seen by the test below.
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[4]);
    return 0;
  }
  if (int failed = replaceFile(output, bytes, privateFileMode))
    return fail(std::string("cannot write ") + argv[4] + ": " + std::strerror(failed));
  return 0;
}

int code(int argc, char** argv) {
  bool raw = argc == 4 && std::string_view(argv[3]) == "--raw";
  // With four arguments the last must be --raw; another word there gets the usage text instead of
  // being ignored.
  if (argc != 3 && !raw) return usage();
  auto key = parseScreenKey(argv[2]);
  if (!key) return fail(std::string("bad key \"") + argv[2] + "\"");
  FastMenuCode c = FastMenuCode::forKey(*key);
  if (raw) {
    return std::fwrite(c.bytes.data(), 1, c.bytes.size(), stdout) == c.bytes.size() ? 0 : 1;
  }
  for (std::size_t i = 0; i < c.bytes.size(); ++i) {
    std::printf("%s%02X", i == 0 ? "" : " ", c.bytes[i]);
  }
  std::printf("\n");
  return 0;
}

}  // namespace

// Each command gets the whole argument vector, so its own arguments start at argv[2] and it checks
// argc itself before reading them.
int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a failed write, reported as such
  if (argc < 2) return usage();
  std::string_view command = argv[1];
  if (command == "build") return build(argc, argv);
  if (command == "list") return list(argc, argv);
  if (command == "extract") return extract(argc, argv);
  if (command == "code") return code(argc, argv);
  if (command == "-h" || command == "--help" || command == "help") {
    return usage(stdout);
  }
  std::fprintf(stderr, "dorvzdb: unknown command \"%s\"\n", argv[1]);
  return usage();
}
