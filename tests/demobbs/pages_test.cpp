#include "pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace dorv::demobbs {
namespace {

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
    EXPECT_EQ(findPage(static_cast<char>(page.key - 'A' + 'a')), &page);
  }
  EXPECT_EQ(findPage('Z'), nullptr);
  EXPECT_EQ(findPage('\x1b'), nullptr);
  ASSERT_NE(findPage('G'), nullptr);
  EXPECT_TRUE(findPage('G')->hangsUp);
}

TEST(DemoPages, MenuListsEveryPage) {
  BoardOptions options;
  std::string menu = menuScreen(options);
  for (const Page& page : pageTable()) EXPECT_NE(menu.find(page.label), std::string::npos) << page.label;
  EXPECT_NE(menu.find('\xC9'), std::string::npos) << "CP437 box corner";
}

TEST(DemoPages, TextStreamComesInPieces) {
  TextStream stream(std::string(1000, 'x'));
  EXPECT_EQ(drain(stream, 300), std::string(1000, 'x'));
}

TEST(DemoPages, FloodSendsTheConfiguredSize) {
  BoardOptions options;
  options.floodMegabytes = 2;
  CallerInfo caller;
  auto stream = findPage('T')->open(options, caller);
  std::string out = drain(*stream, 16 * 1024);
  std::size_t end = out.find("End of 2 MB flood.");
  ASSERT_NE(end, std::string::npos);
  EXPECT_GE(end, std::size_t{2} << 20);
  EXPECT_LT(out.size(), (std::size_t{2} << 20) + 300);
}

TEST(DemoPages, ChatPageCarriesTheChatString) {
  BoardOptions options;
  options.chatString = "Sysop breaking in for a chat";
  CallerInfo caller;
  auto stream = findPage('C')->open(options, caller);
  EXPECT_NE(drain(*stream, 100).find("Sysop breaking in for a chat"), std::string::npos);
}

TEST(DemoPages, SauceIsCutAtTheEndOfFileByte) {
  EXPECT_EQ(artWithoutSauce(std::string("art\r\n\x1aSAUCE00", 13)), "art\r\n");
  EXPECT_EQ(artWithoutSauce("no sauce"), "no sauce");
}

TEST(DemoPages, ArtFilesOfTheCorpus) {
  std::string corpus = CORPUS_DIR "/ansi";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus beside the checkout";
  auto files = artFiles(corpus);
  ASSERT_GE(files.size(), 5u);
  for (const auto& f : files) EXPECT_EQ(std::filesystem::path(f).extension(), ".ans");
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  EXPECT_EQ(artFiles(files[0]), std::vector<std::string>{files[0]});
  EXPECT_TRUE(artFiles(corpus + "/missing").empty());

  BoardOptions options;
  options.artPath = corpus;
  CallerInfo caller;
  std::string first = drain(*findPage('A')->open(options, caller), 4096);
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
