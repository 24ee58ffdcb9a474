/*
 * Checks how a chosen board name becomes the current database: joined to a directory, cut to eight
 * characters, then followed by a status redraw and, with the log on, a log line. ChangeBbsRun owns
 * the name and base path that changeBbs overwrites, and records what the chooser was asked and
 * what was logged.
 */
#include "terminal/screendb/bbs_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_log.h"
#include "support/status_redraw_counter.h"

namespace dorv {
namespace {

TEST(DatabaseBasePath, JoinsLikeThePathsOfSettings) {
  struct Case {
    const char* dir;
    const char* name;
    const char* path;
  };
  // A slash is added after "/srv/bbs" but not after "/srv/bbs/" or "C:", and an empty directory
  // leaves the bare name. Backslashes come out as slashes.
  for (const Case& c : {Case{"", "BOARD", "BOARD"}, Case{"/srv/bbs", "BOARD", "/srv/bbs/BOARD"},
                        Case{"/srv/bbs/", "BOARD", "/srv/bbs/BOARD"}, Case{"data\\bbs", "B", "data/bbs/B"},
                        Case{"data\\", "B", "data/B"}, Case{"C:", "B", "C:B"}, Case{"data", "", "data/"}}) {
    EXPECT_EQ(databaseBasePath(c.dir, c.name), c.path) << c.dir << " + " << c.name;
  }
}

struct ChangeBbsRun {
  std::string bbsName = "OLD";
  std::string bbsBasePath = "somewhere/OLD";
  std::vector<std::string> calls;
  std::vector<std::string> log;
  StatusRedrawCounter statusLine;
  RecordingLog recordingLog;

  void run(std::string chosen, bool logOn) {
    ChangeBbsServices services{
        [&](std::string_view mask, std::string_view title, std::string_view kind) {
          calls.push_back(std::string(mask) + "|" + std::string(title) + "|" + std::string(kind));
          return chosen;
        },
        statusLine, recordingLog};
    changeBbs({bbsName, bbsBasePath}, "/srv/bbs", logOn, services);
    log = recordingLog.lines;
  }
};

TEST(ChangeBbs, ChoosesFromTheDataFilesAndLogsTheChange) {
  ChangeBbsRun r;
  r.run("NITEOWL", true);
  EXPECT_EQ(r.calls, std::vector<std::string>{"/srv/bbs/*.zhd|Choose BBS|DATA"});
  EXPECT_EQ(r.bbsName, "NITEOWL");
  EXPECT_EQ(r.bbsBasePath, "/srv/bbs/NITEOWL");
  EXPECT_EQ(r.statusLine.lines, 1);
  EXPECT_EQ(r.log, std::vector<std::string>{"Changing To: NITEOWL BBS"});
}

TEST(ChangeBbs, CancelTurnsFastMenusOffAndIsLoggedToo) {
  ChangeBbsRun r;
  // An empty answer means cancel. It still replaces OLD, and joining the empty name leaves the
  // path as the directory with its slash.
  r.run("", true);
  EXPECT_EQ(r.bbsName, "");
  EXPECT_EQ(r.bbsBasePath, "/srv/bbs/");
  EXPECT_EQ(r.statusLine.lines, 1);
  EXPECT_EQ(r.log, std::vector<std::string>{"Changing To:  BBS"});
}

TEST(ChangeBbs, LongNameIsCutAndNothingIsLoggedWithTheLogOff) {
  ChangeBbsRun r;
  r.run("LONGBOARDNAME", false);
  // The path takes the cut name too, so both hold the first eight of the thirteen letters.
  EXPECT_EQ(r.bbsName, "LONGBOAR");
  EXPECT_EQ(r.bbsBasePath, "/srv/bbs/LONGBOAR");
  EXPECT_TRUE(r.log.empty());
}

TEST(SetDatabase, TakesTheEntrysNameCutToEight) {
  std::string name, base;
  setDatabase({name, base}, "data", "MYBOARD123");
  EXPECT_EQ(name, "MYBOARD1");
  EXPECT_EQ(base, "data/MYBOARD1");
}

}  // namespace
}  // namespace dorv
