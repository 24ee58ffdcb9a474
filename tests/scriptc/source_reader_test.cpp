/*
 * Feeds short in-memory sources to SourceReader and compares the lines it returns, covering line
 * ends, Ctrl-Z, NUL bytes and overlong lines.
 */
#include "scriptc/source_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace dorv::scriptc {
namespace {

// Collects lines until atEnd, then checks that a further read returns false without being reported
// as a failure.
std::vector<std::string> linesOf(const std::string& source) {
  std::istringstream in(source);
  SourceReader reader(in);
  std::vector<std::string> lines;
  std::string line;
  while (!reader.atEnd()) {
    EXPECT_TRUE(reader.readLine(line));
    lines.push_back(line);
  }
  EXPECT_FALSE(reader.readLine(line));
  EXPECT_FALSE(reader.failed());
  return lines;
}

TEST(SourceReaderTest, LineEnds) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string source;
    Lines lines;
  };
  // "\r\n" is one line end, but "\n\r" is two and yields an empty line between. Ctrl-Z ends the
  // source: text before it on its line is kept, and with none there no extra line appears.
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\n\r\n\nb", {"a", "", "", "b"}},
      {"a\n\rb\r", {"a", "", "b"}},
      {"a\r\n\x1A", {"a"}},
      {"a\x1A" "b\r\nc\r\n", {"a"}},
      {"\x1A" "a\r\n", {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linesOf(c.source), c.lines);
  }
}

TEST(SourceReaderTest, LongLineKeeps255CharactersAndSkipsTheRest) {
  // The ten b's lie beyond the limit and must vanish, not turn up as a line of their own.
  std::string longLine(255, 'a');
  longLine += "bbbbbbbbbb";
  EXPECT_EQ(linesOf(longLine + "\r\nnext\r\n"), (std::vector<std::string>{std::string(255, 'a'), "next"}));
  // The line end right after 255 characters is not counted as a character.
  EXPECT_EQ(linesOf(std::string(255, 'c') + "\r\nx"), (std::vector<std::string>{std::string(255, 'c'), "x"}));
}

}  // namespace
}  // namespace dorv::scriptc
