/*
 * Sends a local file to the line one byte a step, with the next byte always read in advance.
 * Starting opens the file and fetches the first byte; each step sends the waiting byte, fetches
 * its successor and then looks at the keyboard. End of file, read error, lost carrier and Esc all
 * end in stopAsciiUpload.
 */
#include "terminal/transfer/ascii_upload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/transfer/transfer_sound.h"

namespace dorv {

namespace {
constexpr int startNoticeTicks = 27;
}

AsciiUpload::~AsciiUpload() {
  if (fd_ >= 0) ::close(fd_);
}

bool AsciiUpload::readNext() {
  // The file is read again only when the whole buffer has been handed out.
  if (at_ == buffered_) {
    ssize_t n;
    do {
      n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) readError_ = true;
    if (n <= 0) return false;
    buffered_ = static_cast<std::size_t>(n);
    at_ = 0;
  }
  nextByte_ = buffer_[at_++];
  return true;
}

void AsciiUpload::startAsciiUpload(const std::string& fileName) {
  if (active_) stopAsciiUpload();
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    windows_.showErrorBox("Can Not Open File To Upload !");
    return;
  }
  {
    windows_.hideCursor();
    PopupWindow window(windows_, 15, 11, 69, 15, "[ ASCII UPLOAD ]");
    windows_.writeAt(3, 3, "Ascii Upload Active - Hit <ESC> Any Time To Abort !", windows_.palette().normal());
    windows_.pauseTicks(startNoticeTicks);
    window.close();
    windows_.showCursor();
  }
  active_ = true;
  readError_ = false;
  overCall_ = carrier_.carrierPresent();
  // Equal counts make readNext fetch from the new file instead of handing out bytes left by an
  // earlier upload.
  buffered_ = at_ = 0;
  if (!readNext()) {
    stopAsciiUpload();
    // The stop leaves readError_ as it was, so it can be tested here; an empty file ends without a
    // box.
    if (readError_) windows_.showErrorBox("Reading Error ! Transfer Aborted !");
  }
}

void AsciiUpload::asciiUploadStep() {
  if (!active_) return;
  if (overCall_ && !carrier_.carrierPresent()) {
    stopAsciiUpload();
    log_.writeLogLine("Aborted");
    return;
  }
  line_.sendByte(nextByte_);
  if (!readNext()) {
    stopAsciiUpload();
    if (readError_) windows_.showErrorBox("Reading Error ! Transfer Aborted !");
  }
  Keyboard& keyboard = windows_.keyboard();
  // The fetch above may have ended the upload; a waiting key is then left unread.
  if (active_ && keyboard.keyPressed()) {
    const KeyWord key = keyboard.readKeyWord();
    if ((key & 0xFF) == 27) stopAsciiUpload();
  }
}

void AsciiUpload::stopAsciiUpload() {
  if (fd_ >= 0) ::close(fd_);
  // Keeps the destructor or a second stop from closing the descriptor again.
  fd_ = -1;
  active_ = false;
  if (config_.soundsOn) playTransferEndSound(speaker_);
}

}  // namespace dorv
