// The board's file area: a page that runs a ZMODEM program (sz to send the area's
// files, rz to receive into its uploads folder) with the caller's data as its standard
// input and output. While the program runs the caller's data goes to it unchanged and
// what it writes goes to the caller; when it ends the board's prompt follows.
#pragma once

#include <sys/types.h>

#include <chrono>

#include <string>
#include <vector>

#include "pages.h"

namespace dorv::demobbs {

class ProgramPage final : public PageStream {
 public:
  // head: the text shown before the program starts; the program is searched on PATH
  // and runs in directory, its standard error discarded.
  ProgramPage(std::string head, std::vector<std::string> command, std::string directory);
  ~ProgramPage() override;
  ProgramPage(const ProgramPage&) = delete;
  ProgramPage& operator=(const ProgramPage&) = delete;

  // The board's line after the program comes a moment after its end, as a board waits
  // for the caller's program to give the line back.
  static constexpr std::chrono::milliseconds tailDelay{500};

  bool produce(std::string& out, std::size_t max) override;
  bool paced() const override { return done_; }
  bool wantsKeys() const override { return fd_ >= 0; }
  bool takesSequences() const override { return fd_ >= 0; }
  void key(uint8_t byte) override { input(reinterpret_cast<const char*>(&byte), 1); }
  int programFd() const override { return fd_; }
  void input(const char* data, std::size_t size) override;
  std::size_t inputBacklog() const override { return toProgram_.size(); }
  void programWritable() override;

 private:
  void finish();

  std::string head_;
  bool headSent_ = false;
  int fd_ = -1;
  pid_t child_ = -1;
  int exitCode_ = -1;
  bool done_ = false;
  std::chrono::steady_clock::time_point doneAt_;
  std::string toProgram_;
};

// The pages of the file area.
std::unique_ptr<PageStream> openDownload(const BoardOptions& options, CallerInfo& caller);
std::unique_ptr<PageStream> openUpload(const BoardOptions& options, CallerInfo& caller);

}  // namespace dorv::demobbs
