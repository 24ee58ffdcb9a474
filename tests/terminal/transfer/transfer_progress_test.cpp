#include "terminal/transfer/transfer_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorv {
namespace {

struct ProgressCase {
  const char* name;
  std::vector<std::string> pieces;  // as the program's terminal gave them
  std::string file;
  std::string latest;
};

class TransferProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TransferProgressTest, TheFileAndTheLatestLineAreWhatTheProgramSaid) {
  const ProgressCase& c = GetParam();
  TransferProgress progress;
  for (const std::string& piece : c.pieces) progress.take(piece);
  EXPECT_EQ(progress.file(), c.file);
  EXPECT_EQ(progress.latest(), c.latest);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, TransferProgressTest,
    ::testing::Values(
        ProgressCase{"NothingYet", {}, "", ""},
        ProgressCase{"ALineBeingWritten", {"rz waiting to receive."}, "", "rz waiting to receive."},
        ProgressCase{"TheReceivedFileIsNamed",
                     {"rz waiting to receive.", "Retry 0: Got TIMEOUT\r\n", "Receiving: AWKWARD.BIN\r\n"},
                     "AWKWARD.BIN",
                     "rz waiting to receive.Retry 0: Got TIMEOUT"},
        ProgressCase{"TheSentFileIsNamed", {"Sending: up.zip\n", "Bytes Sent:   1024/  2048   BPS:300"}, "up.zip",
                     "Bytes Sent:   1024/  2048   BPS:300"},
        // Progress redrawn in place: the newest redraw, even split across reads.
        ProgressCase{"RedrawnInPlace",
                     {"Bytes received:   4096/  8192   BPS:1200 ETA 00:03  \rBytes rec", "eived:   8192/  8192"},
                     "",
                     "Bytes received:   8192/  8192"},
        // A line ended and nothing after it yet: the last line that said something.
        ProgressCase{"AfterTheLastLineEnded", {"Transfer incomplete\r\n", "\r\n  \r"}, "", "Transfer incomplete"},
        // Colours, a title string and a bell change nothing shown.
        ProgressCase{"EscapesAndControlsAreDropped",
                     {"\x1b[1;31mErr\x1b[0mor\a\x1b]0;title\x07 at\x1b" "7 end\x08"}, "", "Error at end"},
        // UTF-8 becomes code page 437; what it has no glyph for becomes "?".
        ProgressCase{"Utf8InAFileName", {"Receiving: caf\xc3\xa9 \xe2\x82\xac.txt\n"}, "caf\x82 ?.txt", ""},
        ProgressCase{"BrokenUtf8", {"a\xc3z\xff"}, "", "a?z?"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TransferProgress, AnEndlessLineIsKeptToItsBound) {
  TransferProgress progress;
  progress.take(std::string(100000, 'x'));
  EXPECT_EQ(progress.latest().size(), TransferProgress::longestLine);
}

}  // namespace
}  // namespace dorv
