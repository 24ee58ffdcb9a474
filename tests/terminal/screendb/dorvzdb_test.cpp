// Runs the real dorvzdb executable: build, list, extract and code, and its errors.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/pc/screen.h"
#include "support/temp_dir.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the tool
// inherits the test's own environment.
extern char** environ;

namespace dorv {
namespace {

struct ToolRun {
  // Stays -1 when the tool could not be started, which matches no exit status the tests expect.
  int status = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Dorvzdb : public ::testing::Test {
 protected:
  // Runs the tool in the temporary directory, so relative names in the arguments resolve there,
  // and waits for it to end. Output goes to files rather than pipes, so a long listing cannot fill
  // a pipe and block the tool.
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), DORVZDB_PATH);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn; the program path is inserted first for that reason.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
    // File actions run in the order they are added: both outputs are opened before the change of
    // directory. Truncating drops what an earlier run in the same test left in these files.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid = 0;
    ToolRun r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      ADD_FAILURE() << "cannot run " << argv[0];
      return r;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The output files are complete only once the tool has ended, so the wait comes before they
    // are read.
    waitpid(pid, &status, 0);
    // A tool killed by a signal gives 128 plus the signal number, for example 139 for signal 11,
    // so a crash cannot pass for the expected 1 or 2.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
  }

  // Writes character and attribute pairs, 160 bytes to a row: rows of the letter alternate with
  // blank rows. The attribute goes up by one every 400 bytes, which is two and a half rows, so it
  // also changes in the middle of a row. With 0x1E it runs up to 0x27 in the last cells.
  void writeImage(const std::string& name, char letter, uint8_t attr) {
    VideoBuffer image;
    for (std::size_t i = 0; i < image.size(); i += 2) {
      image[i] = static_cast<uint8_t>(i / 160 % 2 ? ' ' : letter);
      image[i + 1] = static_cast<uint8_t>(attr + i / 400);
    }
    dir.write(name, image);
  }

  TempDir dir;
};

TEST_F(Dorvzdb, BuildListExtractRoundTrip) {
  writeImage("main.bin", 'M', 0x1E);
  writeImage("files.bin", 'F', 0x2F);
  ToolRun built = run({"build", "BOARD", "02081845h", "full", "main.bin", "0x10", "overlay", "files.bin"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "BOARD: 2 screens\n");
  // Two screens make 16 bytes of index; the screen data goes to BOARD.zhd.
  EXPECT_EQ(dir.read("BOARD.zhi").size(), 16u);

  ToolRun listed = run({"list", "BOARD"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Sorted by key; each line: key, mode, coded lengths of characters and attributes.
  EXPECT_EQ(listed.out.substr(0, 18), "00000010h overlay ");
  EXPECT_NE(listed.out.find("\n02081845h full    "), std::string::npos) << listed.out;

  // Keys are matched by value, not spelling: decimal 16 finds the screen built as 0x10. The
  // database is named with its extension here, while build and list took the bare name.
  for (auto [key, file] : {std::pair{"02081845h", "main.bin"}, std::pair{"16", "files.bin"}}) {
    ToolRun extracted = run({"extract", "BOARD.zhd", key, "out.bin"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(dir.read("out.bin"), dir.read(file)) << key;
  }
}

// An extracted screen is a screen image: new, its owner's alone; replaced, it keeps
// its mode.
TEST_F(Dorvzdb, AnExtractedImageIsPrivateAndAReplacedOneKeepsItsMode) {
  writeImage("main.bin", 'M', 0x1E);
  ASSERT_EQ(run({"build", "BOARD", "1", "full", "main.bin"}).status, 0);
  ASSERT_EQ(run({"extract", "BOARD.zhd", "1", "new.bin"}).status, 0);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("new.bin").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  dir.write("shared.ans", std::string_view("old"));
  ::chmod(dir.file("shared.ans").c_str(), 0644);
  ASSERT_EQ(run({"extract", "BOARD.zhd", "1", "shared.ans"}).status, 0);
  ASSERT_EQ(::stat(dir.file("shared.ans").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // Shows that the file really was rewritten; without this, an extract that wrote nothing would
  // pass the mode check.
  EXPECT_NE(dir.readText("shared.ans"), "old");
}

TEST_F(Dorvzdb, BuildsFromAList) {
  std::filesystem::create_directory(dir.file("screens"));
  writeImage("screens/a.bin", 'A', 0x07);
  writeImage("screens/b c.bin", 'B', 0x07);
  // Covers comment lines, a blank line, extra spaces, a file name with a space in it, a trailing
  // comment and a CR LF ending. The names are relative to the list's own directory: a.bin is found
  // in screens although the tool runs one level above.
  const std::string list = "# the board's menus\n1 full a.bin\n\n  2 overlay  b c.bin  # files menu\r\n";
  dir.write("screens/menus.lst", std::vector<uint8_t>(list.begin(), list.end()));
  ToolRun built = run({"build", "data", "-f", "screens/menus.lst"});
  ASSERT_EQ(built.status, 0) << built.err;
  ToolRun listed = run({"list", "data"});
  EXPECT_EQ(listed.out.substr(0, 10), "00000001h ");
  EXPECT_NE(listed.out.find("00000002h overlay"), std::string::npos) << listed.out;
}

TEST_F(Dorvzdb, DrawsAnsiFilesWithTheScreenWriter) {
  // Colour, cursor position, and a SAUCE record after the end-of-file mark.
  const std::string ansi = "\x1b[2J\x1b[1;33;44mMAIN\x1b[5;10H\x1b[0;32m[F]iles\x1a" "SAUCE00 junk \x1b[2J";
  dir.write("main.ans", std::vector<uint8_t>(ansi.begin(), ansi.end()));
  // A 4000-byte file named .ans is ANSI too.
  std::string padded = "\x1b[31mR\r";
  while (padded.size() < 4000) padded += "\x1b[H";
  // Seven bytes followed by 1331 three-byte cursor-home sequences make exactly 4000, the size of a
  // raw image, so only the extension tells the two apart.
  dir.write("exact.ans", std::vector<uint8_t>(padded.begin(), padded.end()));
  ToolRun built = run({"build", "B", "1", "full", "main.ans", "2", "overlay", "exact.ans"});
  ASSERT_EQ(built.status, 0) << built.err;
  ASSERT_EQ(run({"extract", "B", "1", "one.bin"}).status, 0);
  auto image = dir.read("one.bin");
  ASSERT_EQ(image.size(), 4000u);
  // The M would be gone if the erase-display inside the SAUCE text had been drawn, so drawing
  // ended at the 1Ah mark.
  EXPECT_EQ(image[Screen::offsetOf(1, 1)], 'M');
  // Bold yellow on blue: background 1 in the high half, 6 plus 8 for bold in the low half.
  EXPECT_EQ(image[Screen::offsetOf(1, 1) + 1], 0x1E);
  EXPECT_EQ(image[Screen::offsetOf(10, 5)], '[');
  EXPECT_EQ(image[Screen::offsetOf(10, 5) + 1], 0x02);
  // The seven characters of "[F]iles" start at column 10, so the last one is at column 16.
  EXPECT_EQ(image[Screen::offsetOf(16, 5)], 's');
  EXPECT_EQ(image[Screen::offsetOf(1, 6)], ' ');
  ASSERT_EQ(run({"extract", "B", "2", "two.bin"}).status, 0);
  auto two = dir.read("two.bin");
  // Read as a raw image, the first cell would hold 1Bh, the file's first byte.
  EXPECT_EQ(two[0], 'R');
  EXPECT_EQ(two[1], 0x04);
}

TEST_F(Dorvzdb, ExtractsAnsiThatBuildsTheSameScreen) {
  VideoBuffer image;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = static_cast<uint8_t>(0x20 + (i / 2 * 7) % 0xE0);  // every glyph from 20h
    image[i + 1] = static_cast<uint8_t>((i / 2 / 3) % 256);      // every attribute, in runs
  }
  image[Screen::offsetOf(5, 5)] = 0x1B;  // not a glyph the screen writer draws: a blank
  dir.write("art.bin", image);
  ASSERT_EQ(run({"build", "B", "1", "full", "art.bin"}).status, 0);
  // The extension of the output file picks the format. The ANSI text is then built into a second
  // database and extracted raw, because different ANSI texts can draw the same screen and only the
  // cells can be compared.
  ASSERT_EQ(run({"extract", "B", "1", "art.ans"}).status, 0);
  ToolRun rebuilt = run({"build", "C", "1", "full", "art.ans"});
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  ASSERT_EQ(run({"extract", "C", "1", "again.bin"}).status, 0);
  auto again = dir.read("again.bin");
  ASSERT_EQ(again.size(), 4000u);
  // The expected image gets the blank that the round trip leaves in place of 1Bh.
  image[Screen::offsetOf(5, 5)] = ' ';
  for (std::size_t i = 0; i < terminalAreaBytes; ++i) {
    // An assertion rather than an expectation, so a shift in the output reports its first wrong
    // cell and not thousands.
    ASSERT_EQ(again[i], image[i]) << "cell " << i / 2 << (i % 2 ? " attribute" : " character");
  }
}

TEST_F(Dorvzdb, StoresRealAnsiArt) {
  // The tool runs in the temporary directory, so this has to be an absolute path for the files
  // passed below to be found.
  const std::filesystem::path corpus = std::filesystem::path(DORV_CORPUS_DIR) / "ansi";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << "no corpus at " << corpus;
  std::vector<std::string> args{"build", "ART"};
  int key = 1;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    auto ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".ans" && ext != ".ANS")) continue;
    args.insert(args.end(), {std::to_string(key++), "full", entry.path().string()});
    // key is already the next one to hand out, so 21 means that 20 files were taken. Directory
    // order is unspecified, so which 20 may vary; the checks below rest only on their number.
    if (key > 20) break;
  }
  ASSERT_GT(key, 1) << "no ANSI art in " << corpus;
  ToolRun built = run(args);
  ASSERT_EQ(built.status, 0) << built.err;
  ToolRun listed = run({"list", "ART"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), key - 1) << listed.out;
}

TEST_F(Dorvzdb, PrintsTheCodeABoardSends) {
  ToolRun code = run({"code", "02081845h"});
  EXPECT_EQ(code.status, 0);
  // Each character is followed by a backspace. The key is split into four groups of seven bits and
  // a last one of four, each with the high bit set: 02081845h gives 1, 2, 3, 4 and 5, hence 81 to
  // 85, and then a blank.
  EXPECT_EQ(code.out, "81 08 82 08 83 08 84 08 85 08 20 08\n");
  ToolRun raw = run({"code", "FFFFFFFFh", "--raw"});
  // The last group has only four bits, so a key of all ones ends in 8F and not FF. Raw output is
  // the twelve bytes with no line end.
  EXPECT_EQ(raw.out, std::string("\xFF\x08\xFF\x08\xFF\x08\xFF\x08\x8F\x08\x20\x08", 12));
}

// A list's words and file names reach the user's terminal escaped.
TEST_F(Dorvzdb, WhatAListHoldsIsShownEscapedInItsErrors) {
  // Sent raw, this name would be a sequence that sets the window title in many terminals. No such
  // file exists, so the build fails and has to name it.
  dir.write("screens.lst", std::string_view("1 full \x1b]2;owned\a.bin\n"));
  ToolRun built = run({"build", "B", "-f", "screens.lst"});
  EXPECT_NE(built.status, 0);
  EXPECT_NE(built.err.find("\\x1b]2;owned\\x07.bin"), std::string::npos) << built.err;
  EXPECT_EQ(built.err.find('\x1b'), std::string::npos) << built.err;
}

TEST_F(Dorvzdb, ClearErrors) {
  writeImage("main.bin", 'M', 0x1E);
  dir.write("empty.ans", std::vector<uint8_t>{});
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Messages are looked for anywhere in stderr. Screens are numbered by their place in the
  // arguments, not by key, and 1 and 0x1 count as the same key. The eleven-digit key is above
  // 4294967295, the largest 32-bit value.
  const std::vector<Case> cases{
      {{"build", "B", "1", "full", "nosuch.bin"}, "screen 1: cannot open nosuch.bin: No such file or directory"},
      {{"build", "B", "menu", "full", "main.bin"}, "screen 1: bad key \"menu\""},
      {{"build", "B", "1", "sideways", "main.bin"}, "screen 1: bad mode \"sideways\" (full or overlay)"},
      {{"build", "B", "1", "full", "main.bin", "0x1", "overlay", "main.bin"}, "screen 2: duplicate key 00000001h"},
      {{"build", "B", "1", "full", "empty.ans"}, "screen 1: empty.ans is empty"},
      {{"build", "B", "1", "full"}, "inputs come in threes"},
      {{"build", "B", "-f", "nolist"}, "cannot open list nolist"},
      {{"list", "NOBOARD"}, "cannot open NOBOARD.zhi: No such file or directory"},
      {{"extract", "NOBOARD", "1", "o.bin"}, "cannot open NOBOARD.zhi"},
      {{"code", "12345678901"}, "bad key \"12345678901\""},
  };
  for (const Case& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
  }
  // Every failing build above was for B, and none may leave half a database behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("B.zhi")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("B.zhd")));
  // Status 2 is for a missing or unknown command, as against 1 for a command that failed.
  EXPECT_EQ(run({"frobnicate"}).status, 2);
  EXPECT_EQ(run({}).status, 2);
}

TEST_F(Dorvzdb, ExtractOfAMissingKeyAndListOfADamagedDatabase) {
  writeImage("main.bin", 'M', 0x1E);
  ASSERT_EQ(run({"build", "B", "5", "full", "main.bin"}).status, 0);
  ToolRun missing = run({"extract", "B", "6", "o.bin"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("key 00000006h is not in B"), std::string::npos) << missing.err;
  auto data = dir.read("B.zhd");
  // One byte less cuts the only record short. The index still names key 5, so list prints its line
  // marked as damaged, goes on to the count and ends with status 1.
  data.resize(data.size() - 1);
  dir.write("B.zhd", data);
  ToolRun listed = run({"list", "B"});
  EXPECT_EQ(listed.status, 1);
  EXPECT_NE(listed.out.find("00000005h damaged"), std::string::npos) << listed.out;
  EXPECT_NE(listed.err.find("1 damaged records"), std::string::npos) << listed.err;
  // Three bytes are too few for an index entry, so they are reported as stray and the index counts
  // as empty.
  dir.write("B.zhi", std::vector<uint8_t>{1, 2, 3});
  ToolRun empty = run({"list", "B"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("the index is empty"), std::string::npos) << empty.err;
  EXPECT_NE(empty.err.find("3 stray bytes"), std::string::npos) << empty.err;
}

TEST_F(Dorvzdb, WarnsAboutANameTheTerminalCannotChoose) {
  writeImage("main.bin", 'M', 0x1E);
  // Only a warning, since the files are valid under this name. The terminal cuts a chosen name to
  // eight characters and would look for LONGBOAR.
  ToolRun built = run({"build", "LONGBOARDNAME", "5", "full", "main.bin"});
  EXPECT_EQ(built.status, 0);
  EXPECT_NE(built.err.find("up to 8 characters"), std::string::npos) << built.err;
}

}  // namespace
}  // namespace dorv
