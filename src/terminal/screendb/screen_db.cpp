/*
 * Looks a key up in the index file, reads the data record it points to, decodes it into a buffer
 * kept between lookups and copies the result to the screen. The data-file error is shown where a
 * failure is found, and callers pass on only the outcome, so one lookup shows it at most once.
 * clearAllowed changes only when a screen is drawn.
 */
#include "terminal/screendb/screen_db.h"

#include <algorithm>
#include <string>
#include <utility>

#include "terminal/screendb/read_only_file.h"
#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_index.h"

namespace dorv {

ScreenDb::ScreenDb(Console& console, std::function<void()> showDataFileError)
    : console_(console), showDataFileError_(std::move(showDataFileError)) {}

LookupOutcome ScreenDb::lookupScreen(uint32_t key, const FastMenuSettings& settings,
                                     bool& clearAllowed) {
  if (settings.bbsName.empty()) return LookupOutcome::noDatabase;
  const std::string base(settings.bbsBasePath);
  ReadOnlyFile data;
  ReadOnlyFile index;
  if (!data.open(base + ".zhd") || !index.open(base + ".zhi")) {
    showDataFileError_();
    return LookupOutcome::dataFileError;
  }
  IndexSearch search = searchScreenIndex(index, key);
  if (search.outcome == IndexSearch::Outcome::readFailed) {
    showDataFileError_();
    return LookupOutcome::dataFileError;
  }
  LookupOutcome outcome = LookupOutcome::notFound;
  if (search.outcome == IndexSearch::Outcome::found) {
    outcome = showStoredScreen(data, search.offset, settings.suppressColor, clearAllowed)
                  ? LookupOutcome::shown
                  : LookupOutcome::dataFileError;
  }
  bool closedData = data.close();
  bool closedIndex = index.close();
  // A failed close turns even a screen already drawn into dataFileError; the outcome test keeps an
  // error already shown from appearing twice.
  if ((!closedData || !closedIndex) && outcome != LookupOutcome::dataFileError) {
    showDataFileError_();
    outcome = LookupOutcome::dataFileError;
  }
  return outcome;
}

bool ScreenDb::showStoredScreen(ByteSource& data, uint64_t offset, bool suppressColor,
                                bool& clearAllowed) {
  ScreenDataRecord record;
  if (readScreenDataRecord(data, offset, record) != RecordRead::ok) {
    showDataFileError_();
    return false;
  }
  console_.gotoXY(1, 1);
  decodeScreenImage(record, decodeBuffer_);
  // The snow check of screen copies has no meaning on this screen.
  clearAllowed = drawStoredScreen(console_.screen(), decodeBuffer_, record.overlay(), suppressColor);
  return true;
}

bool drawStoredScreen(Screen& screen, const VideoBuffer& image, bool overlay, bool suppressColor) {
  VideoBuffer result = overlay ? screen.videoBuffer : image;
  if (overlay) {
    for (std::size_t i = 0; i < result.size(); i += 2) {
      // Only the character is tested, so a blank on a coloured background is also replaced,
      // together with its attribute.
      if (result[i] == ' ') {
        result[i] = image[i];
        result[i + 1] = image[i + 1];
      }
    }
  }
  if (suppressColor) {
    // On an overlay this recolours the cells already on the screen too, as result started as a
    // copy of it.
    for (std::size_t i = 1; i < result.size(); i += 2) result[i] = 0x07;
  }
  std::copy_n(result.begin(), terminalAreaBytes, screen.videoBuffer.begin());
  return overlay;
}

}  // namespace dorv
