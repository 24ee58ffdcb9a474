/*
 * Checks the texts shown when a file operation fails and when the program ends. An errno value is
 * first turned into a DOS result code and the code into a text, so a failure passes through both
 * tables. The exit tests follow a line from exitLine to the cleared screen and the plain output.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/pc/console.h"
#include "terminal/dialogs/dos_error_text.h"
#include "terminal/dialogs/exit_message.h"

namespace dorv {
namespace {

TEST(DosErrorText, TableAndEverythingElseIsNoError) {
  const std::pair<int, const char*> table[] = {
      {2, "File Not Found"},      {3, "Path Not Found"}, {5, "Access Denied"},  {6, "Invalid Handle"},
      {8, "Not Enough Memory"},   {10, "Invalid Environment"},                  {11, "Invalid Format"},
      {18, "No More Files"},      {0, "NO ERROR"},       {4, "NO ERROR"},       {1, "NO ERROR"},
      {-1, "NO ERROR"},           {255, "NO ERROR"}};
  for (const auto& [code, text] : table) EXPECT_EQ(DosErrorText(code), text) << code;
}

// Values without a closer code, here EIO and ELOOP, become 5, because an unlisted code would read
// as NO ERROR.
TEST(DosErrorText, ErrnoValuesBecomeTheirCodes) {
  const std::pair<int, int> table[] = {{0, 0},       {ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5},
                                       {EBADF, 6},   {ENOMEM, 8}, {E2BIG, 10},  {ENOEXEC, 11},
                                       {EIO, 5},     {ELOOP, 5}};
  for (const auto& [err, code] : table) EXPECT_EQ(dosResultCode(err), code) << err;
  EXPECT_NE(DosErrorText(dosResultCode(EIO)), "NO ERROR") << "a failure never reads as success";
}

TEST(ExitMessage, FarewellOnAClearedScreenFollowedByAnEmptyLine) {
  Screen screen;
  screen.put(10, 10, 'x', 0x1F);
  screen.put(80, 25, 'y', 0x4E);
  Console console(screen);
  // The small window and the changed colour must not limit the clearing: the cell at 80,25 lies
  // outside the window and still has to end as a blank in 0x07.
  console.window(5, 5, 20, 10);
  console.setTextAttr(0x1E);
  const std::string line = exitLine(std::nullopt);
  EXPECT_EQ(line, "Thanks For Using DorvTerm !!!");
  showExitScreen(console, line);
  std::string top;
  for (int c = 1; c <= 29; ++c) top += static_cast<char>(screen.charAt(c, 1));
  EXPECT_EQ(top, line);
  EXPECT_EQ(screen.charAt(10, 10), ' ');
  EXPECT_EQ(screen.charAt(80, 25), ' ');
  EXPECT_EQ(screen.attrAt(80, 25), 0x07);
  EXPECT_EQ(screen.attrAt(1, 1), 0x07);
  // Row 1 holds the line and row 2 stays empty, which matches the two newlines of exitOutput.
  EXPECT_EQ(screen.cursorRow, 3);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(exitOutput(line), "Thanks For Using DorvTerm !!!\n\n");
}

TEST(ExitMessage, FatalErrorLineGivesNumberAndAddressInFixedWidthHex) {
  EXPECT_EQ(exitLine(RunTimeError{204, 0x1A2B}), "Fatal Error Number 204 At Address: 00000000:00001A2B !!!");
  // The 64-bit address is split into two halves of eight digits, each padded with zeros.
  EXPECT_EQ(fatalErrorLine(RunTimeError{11, 0x00007FFFDEADBEEFull}),
            "Fatal Error Number 11 At Address: 00007FFF:DEADBEEF !!!");
  EXPECT_EQ(hexDigits(0xBEEF, 4), "BEEF");
  EXPECT_EQ(hexDigits(0x0A, 4), "000A");
  // A value too wide for the digits asked for loses its upper ones.
  EXPECT_EQ(hexDigits(0x12345, 4), "2345");
}

}  // namespace
}  // namespace dorv
