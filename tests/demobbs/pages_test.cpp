/*
 * Checks the demo board's pages inside the test process, with no socket and no child program. A
 * page is looked up by its key, opened with the board's options and a caller record, and then
 * asked for bytes piece by piece until it reports its end. Pages that take input also get keys
 * between pieces, and the log-on page writes the name into the caller record, so options and
 * caller must outlive the stream. Paced streams are given made-up times, so their tests check
 * seconds of pacing without waiting.
 */
#include "pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dorv::demobbs {
namespace {

// Collects a page by calling produce() until it returns false; bytes added by that last call are
// kept. The 256 bytes of slack let a page finish a line beyond the bound. Only for pages that end
// by themselves: one that waits for keys or never stops would use up the guard and fail.
std::string drain(PageStream& stream, std::size_t piece) {
  std::string out;
  for (int guard = 0; guard < 1000000; ++guard) {
    std::size_t before = out.size();
    bool more = stream.produce(out, piece);
    EXPECT_LE(out.size() - before, piece + 256) << "a piece stays near its bound";
    if (!more) return out;
  }
  ADD_FAILURE() << "the page never ended";
  return out;
}

TEST(DemoPages, KeysAreUniqueAndFoundInEitherCase) {
  std::set<char> keys;
  for (const Page& page : pageTable()) {
    EXPECT_TRUE(keys.insert(page.key).second) << page.key;
    EXPECT_EQ(findPage(page.key), &page);
    // The shift makes a capital small, 'G' to 'g', and so suits letters only: it would turn '#'
    // into 'C', the chat page's key. The unlisted pages below are therefore looked up by their
    // exact key alone.
    EXPECT_EQ(findPage(static_cast<char>(page.key - 'A' + 'a')), &page);
  }
  for (const Page& page : unlistedPageTable()) {
    EXPECT_TRUE(keys.insert(page.key).second) << page.key;
    EXPECT_EQ(findPage(page.key), &page);
  }
  EXPECT_EQ(findPage('Q'), nullptr);
  EXPECT_EQ(findPage('\x1b'), nullptr);
  ASSERT_NE(findPage('G'), nullptr);
  EXPECT_TRUE(findPage('G')->hangsUp);
}

TEST(DemoPages, TheBellPageRingsTwoHundredTimesThenPrompts) {
  BoardOptions options;
  CallerInfo caller;
  // The opened stream is a temporary that lives to the end of this statement, long enough for
  // drain to finish.
  const std::string page = drain(*findPage('B')->open(options, caller), 1 << 16);
  EXPECT_EQ(std::count(page.begin(), page.end(), '\a'), 200);
  EXPECT_LT(page.find('\a'), page.find("The bells have rung."));
  EXPECT_NE(page.find(commandPrompt()), std::string::npos);
}

TEST(DemoPages, MenuListsEveryPage) {
  BoardOptions options;
  std::string menu = menuScreen(options);
  // A page with a null label has no menu line of its own and is passed over.
  for (const Page& page : pageTable())
    if (page.label) {
      EXPECT_NE(menu.find(page.label), std::string::npos) << page.label;
    }
  // The file area's two pages are named in the ZMODEM line.
  EXPECT_NE(menu.find("D: download, U: upload"), std::string::npos);
  EXPECT_NE(menu.find('\xC9'), std::string::npos) << "CP437 box corner";
}

TEST(DemoPages, TextStreamComesInPieces) {
  TextStream stream(std::string(1000, 'x'));
  // drain allows at most 300 + 256 bytes a piece, so 1000 characters need at least two calls.
  EXPECT_EQ(drain(stream, 300), std::string(1000, 'x'));
}

// The flood (T) and the message list (X): the configured size, then their end line and
// the prompt.
TEST(DemoPages, TheLongPagesSendTheConfiguredSize) {
  struct Case {
    char key;
    const char* end;
  };
  for (const Case& c : {Case{'T', "End of 2 MB flood."}, Case{'X', "End of 2 MB message list."}}) {
    BoardOptions options;
    options.floodMegabytes = 2;
    CallerInfo caller;
    auto stream = findPage(c.key)->open(options, caller);
    std::string out = drain(*stream, 16 * 1024);
    std::size_t end = out.find(c.end);
    ASSERT_NE(end, std::string::npos) << c.key;
    EXPECT_GE(end, std::size_t{2} << 20) << c.key;
    // 2 << 20 is 2,097,152 bytes. The 300 on top cover the end line, the prompt and any overshoot
    // of the body.
    EXPECT_LT(out.size(), (std::size_t{2} << 20) + 300) << c.key;
    EXPECT_TRUE(out.ends_with(commandPrompt())) << c.key;
  }
}

TEST(DemoPages, TheGreetingPageSendsFortyNumberedLinesThenThePrompt) {
  BoardOptions options;
  CallerInfo caller;
  auto stream = findPage('#')->open(options, caller);
  const std::string out = drain(*stream, 100);
  EXPECT_EQ(out.find("Greeting line 01 of 40\r\nGreeting line 02 of 40\r\n"), 0u) << out;
  EXPECT_NE(out.find("Greeting line 40 of 40\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find(commandPrompt()), std::string::npos);
}

TEST(DemoPages, TheStreamPageGoesOnWhateverTheCallerTypes) {
  BoardOptions options;
  CallerInfo caller;
  auto stream = findPage('%')->open(options, caller);
  std::string out;
  for (int piece = 0; piece < 100; ++piece) {
    const std::size_t before = out.size();
    ASSERT_TRUE(stream->produce(out, 4096));
    EXPECT_LE(out.size() - before, 4096u + 64);
    ASSERT_TRUE(stream->wantsKeys()) << "typed keys open no other page";
    // G is the key that hangs up elsewhere; here the stream has to take it and carry on.
    stream->key('G');
  }
  EXPECT_EQ(out.find("Stream line 0\r\nStream line 1\r\n"), 0u);
  EXPECT_NE(out.find("Stream line 9999\r\n"), std::string::npos);
}

TEST(DemoPages, ChatPageCarriesTheChatString) {
  BoardOptions options;
  options.chatString = "Sysop breaking in for a chat";
  CallerInfo caller;
  auto stream = findPage('C')->open(options, caller);
  EXPECT_NE(drain(*stream, 100).find("Sysop breaking in for a chat"), std::string::npos);
}

// The key as a detector rebuilds it from the low bits of H1..H5.
uint32_t keyOf(const std::string& code) {
  // The code characters sit at even places, with backspaces between them. The cast through uint8_t
  // keeps a byte such as 89 from being sign-extended where char is signed.
  auto h = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(code[static_cast<std::size_t>(2 * i)])); };
  // Four groups of 7 bits and one of 4 make up the 32. For 89 8D 8A E7 88 the parts are 12000000,
  // 340000, 5000, 670 and 8, together 12345678 in hex.
  return (h(0) & 0x7f) << 25 | (h(1) & 0x7f) << 18 | (h(2) & 0x7f) << 11 | (h(3) & 0x7f) << 4 | (h(4) & 0x0f);
}

TEST(DemoPages, FastMenuCodeNamesItsKey) {
  for (uint32_t key : {0u, 1u, 0x00C0FFEEu, 0x12345678u, 0xFFFFFFFFu}) {
    std::string code = fastMenuCode(key);
    ASSERT_EQ(code.size(), 12u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NE(static_cast<uint8_t>(code[static_cast<std::size_t>(2 * i)]) & 0x80, 0) << key;
      EXPECT_EQ(code[static_cast<std::size_t>(2 * i + 1)], '\b');
    }
    EXPECT_EQ(code.substr(10), " \b");
    EXPECT_EQ(keyOf(code), key);
  }
}

TEST(DemoPages, PacedStreamSendsItsHeadAtOnceAndItsBodyAtItsPace) {
  using namespace std::chrono_literals;
  // The test hands over each time itself, so nothing sleeps and the counts are exact.
  const auto start = PacedStream::Clock::time_point{} + 1h;
  PacedStream stream("CODE", std::string(100, 'x'), 200, start);
  std::string out;
  EXPECT_TRUE(stream.produceAt(out, 1000, start));
  EXPECT_EQ(out, "CODE");
  EXPECT_TRUE(stream.produceAt(out, 1000, start + 100ms));
  EXPECT_EQ(out, "CODE" + std::string(20, 'x')) << "200 characters a second";
  // At 250 ms 50 characters are due and 20 have gone; max cuts the remaining 30 to 5, giving 25.
  // The next call at the same time sends the other 25.
  EXPECT_TRUE(stream.produceAt(out, 5, start + 250ms));
  EXPECT_EQ(out.size(), 4u + 25u) << "never more than max a piece";
  EXPECT_TRUE(stream.produceAt(out, 1000, start + 250ms));
  EXPECT_EQ(out.size(), 4u + 50u);
  // After 10 s 2000 characters would be due, but the body ends at 100; the call that sends the
  // last of it already returns false.
  EXPECT_FALSE(stream.produceAt(out, 1000, start + 10s));
  EXPECT_EQ(out, "CODE" + std::string(100, 'x'));
  EXPECT_TRUE(stream.paced());
}

TEST(DemoPages, AHeldPacedStreamWaitsForItsFileThenKeepsItsPaceAndRemovesTheFile) {
  using namespace std::chrono_literals;
  TempDir dir;
  const std::filesystem::path hold = std::filesystem::path(dir.path()) / "release";
  const auto start = PacedStream::Clock::time_point{} + 1h;
  PacedStream stream("CODE", std::string(100, 'x'), 200, start, hold.string());
  std::string out;
  // Without the hold the whole body would be due by now.
  EXPECT_TRUE(stream.produceAt(out, 1000, start + 10s));
  EXPECT_EQ(out, "CODE") << "the body waits for the file however long it takes";
  { std::ofstream{hold}; }
  // This call is the first to find the file, so the pace starts here with nothing due; 100 ms
  // later 20 characters are.
  EXPECT_TRUE(stream.produceAt(out, 1000, start + 20s));
  EXPECT_EQ(out, "CODE") << "the pace counts from the release";
  EXPECT_TRUE(stream.produceAt(out, 1000, start + 20s + 100ms));
  EXPECT_EQ(out, "CODE" + std::string(20, 'x'));
  EXPECT_TRUE(std::filesystem::exists(hold));
  EXPECT_FALSE(stream.produceAt(out, 1000, start + 30s));
  EXPECT_EQ(out, "CODE" + std::string(100, 'x'));
  EXPECT_FALSE(std::filesystem::exists(hold)) << "removed once the body is sent";
}

TEST(DemoPages, PacedStreamWithoutAPaceSendsEverythingAtOnce) {
  PacedStream stream("CODE", "body", 0);
  EXPECT_EQ(drain(stream, 1000), "CODEbody");
}

TEST(DemoPages, FastMenuPageIsTheCodeThenTheScreen) {
  BoardOptions options;
  options.fastMenuKey = 0x12345678;
  options.fastMenuCps = 0;
  CallerInfo caller;
  auto page = findPage('F')->open(options, caller);
  const std::string screen = fastMenuScreen(options);
  EXPECT_EQ(drain(*page, 1 << 16), fastMenuCode(0x12345678) + screen);
  EXPECT_TRUE(screen.starts_with("\x1b[0m\x1b[2J")) << "the erase a stored full screen swallows";
  EXPECT_NE(screen.find("Fast menu screen 12345678"), std::string::npos);
  for (const Page& p : pageTable())
    if (p.label) {
      EXPECT_NE(screen.find(p.label), std::string::npos) << p.label;
    }
  EXPECT_EQ(screen.find("\r\n"), std::string::npos) << "drawn by cursor moves only, so nothing scrolls";
}

// The fast-menu screen sends each cell of rows 1-24 once (the last row's last cell
// left out, since a character there would scroll), so a terminal that shows a stored
// copy of it sees no cell change while it arrives.
TEST(DemoPages, FastMenuScreenWritesEachCellOnce) {
  BoardOptions options;
  const std::string screen = fastMenuScreen(options);
  std::size_t glyphs = 0;
  std::vector<std::string> moves;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != '\x1b') {
      ++glyphs;
      continue;
    }
    // Starts past ESC and '[', because '[' itself lies in the range 40 to 7E that marks a final
    // byte.
    std::size_t end = i + 2;
    while (end < screen.size() && !(screen[end] >= 0x40 && screen[end] <= 0x7e)) ++end;
    ASSERT_LT(end, screen.size());
    // Keeps only the parameters of a cursor move: "\x1b[5;1H" is stored as "5;1". Index 0 is the
    // home move, so moves[row] belongs to that row.
    if (screen[end] == 'H') moves.push_back(screen.substr(i + 2, end - i - 2));
    i = end;
  }
  EXPECT_EQ(glyphs, 24u * 80u - 1u);
  ASSERT_EQ(moves.size(), 1u + 24u + 1u) << "home, each row, the prompt";
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(moves[static_cast<std::size_t>(row)], std::to_string(row) + ";1");
  EXPECT_EQ(moves.back(), "21;30") << "behind the prompt";
}

TEST(DemoPages, LogonTakesANameAndHidesThePassword) {
  BoardOptions options;
  CallerInfo caller;
  auto page = findPage('L')->open(options, caller);
  std::string out;
  auto typeKeys = [&](std::string_view keys) {
    for (char k : keys) page->key(static_cast<uint8_t>(k));
    // Stops when the page ends, or when a call adds nothing, which means it is waiting for more
    // keys. typeKeys("") thus just fetches the first prompt.
    for (;;) {
      std::size_t before = out.size();
      if (!page->produce(out, 4096) || out.size() == before) break;
    }
  };
  // What a terminal shows of the output: the escape sequences taken out.
  auto shown = [&] {
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != '\x1b') {
        text += out[i];
        continue;
      }
      while (i + 1 < out.size() && !std::isalpha(static_cast<unsigned char>(out[i + 1]))) ++i;
      ++i;
    }
    return text;
  };
  typeKeys("");
  EXPECT_NE(shown().find("Name: "), std::string::npos);
  EXPECT_EQ(out.find("Name:"), std::string::npos) << "a colour change inside the prompt";
  EXPECT_TRUE(page->wantsKeys());
  typeKeys("\r");  // an empty name asks again
  // The backspace removes the second m. The line feed after the carriage return must not count as
  // an empty password, or the seven stars for "hunter2" would not appear below.
  typeKeys("Samm\x08 Sysop\r\n");
  EXPECT_EQ(caller.userName, "Sam Sysop");
  EXPECT_NE(shown().find("Password: "), std::string::npos);
  EXPECT_EQ(out.find("Password:"), std::string::npos) << "a colour change inside the prompt";
  typeKeys("hunter2\r");
  EXPECT_FALSE(page->wantsKeys());
  EXPECT_EQ(out.find("hunter2"), std::string::npos);
  EXPECT_NE(out.find("*******"), std::string::npos);
  EXPECT_NE(out.find("Welcome, Sam Sysop!"), std::string::npos);
}

TEST(DemoPages, SauceIsCutAtTheEndOfFileByte) {
  // The length 13 covers five bytes of art, the 1A byte and seven after it; only the five remain.
  EXPECT_EQ(artWithoutSauce(std::string("art\r\n\x1aSAUCE00", 13)), "art\r\n");
  EXPECT_EQ(artWithoutSauce("no sauce"), "no sauce");
}

TEST(DemoPages, ArtFilesOfTheCorpus) {
  std::string corpus = CORPUS_DIR "/ansi";
  ASSERT_TRUE(std::filesystem::exists(corpus)) << "no corpus at " << corpus;
  auto files = artFiles(corpus);
  ASSERT_GE(files.size(), 5u);
  for (const auto& f : files) EXPECT_EQ(std::filesystem::path(f).extension(), ".ans");
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  // A path to a single file gives a list of just that file, and a missing path gives an empty list
  // rather than an error.
  EXPECT_EQ(artFiles(files[0]), std::vector<std::string>{files[0]});
  EXPECT_TRUE(artFiles(corpus + "/missing").empty());

  BoardOptions options;
  options.artPath = corpus;
  CallerInfo caller;
  std::string first = drain(*findPage('A')->open(options, caller), 4096);
  // Opened anew with the same options and caller, so the place in the list has to outlast the
  // first stream.
  std::string second = drain(*findPage('A')->open(options, caller), 4096);
  EXPECT_NE(first, second) << "A shows the next piece";
  EXPECT_EQ(first.find('\x1a'), std::string::npos) << "nothing from the end-of-file byte on";
}

TEST(DemoPages, ArtPageWithoutArtSaysSo) {
  BoardOptions options;
  CallerInfo caller;
  EXPECT_NE(drain(*findPage('A')->open(options, caller), 4096).find("No ANSI art"), std::string::npos);
}

}  // namespace
}  // namespace dorv::demobbs
