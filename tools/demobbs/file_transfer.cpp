/*
 * Runs sz or rz as a child process and presents it to the caller as a page. One socket pair serves
 * as the child's standard input and output: produce() reads what the program writes, while input()
 * queues the caller's bytes and programWritable() sends them on. The end of the program's output
 * leads to finish(), which collects the exit code, and after a short delay produce() adds a
 * closing line and the prompt. The open functions choose the command and its directory, or show a
 * notice when there is no file area.
 */
#include "file_transfer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "ansi_builder.h"

namespace dorv::demobbs {
namespace {

namespace fs = std::filesystem;

// The area's ordinary files, sorted by name.
std::vector<std::string> areaFiles(const std::string& path) {
  std::vector<std::string> files;
  std::error_code ec;
  // An unset path, a missing folder and an empty one all give an empty list. Subfolders are not
  // entered, so files in uploads are not listed.
  if (path.empty() || !fs::is_directory(path, ec)) return files;
  for (const auto& entry : fs::directory_iterator(path, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::unique_ptr<PageStream> noArea() {
  AnsiBuilder b;
  b.newLine().colour(lightRed).text("This board has no file area: start it with --files FOLDER.").reset().newLine();
  return std::make_unique<TextStream>(b.take() + commandPrompt());
}

}  // namespace

ProgramPage::ProgramPage(std::string head, std::vector<std::string> command, std::string directory)
    : head_(std::move(head)) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    done_ = true;
    return;
  }
  child_ = ::fork();
  // The child's copies made by dup2 stay open across exec, while the original descriptors close
  // there. _exit() is used on failure so that the parent's exit handlers and buffered output are
  // not run a second time.
  if (child_ == 0) {
    ::dup2(pair[1], STDIN_FILENO);
    ::dup2(pair[1], STDOUT_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // Codes 126 (no such directory) and 127 (program not started) reach the caller through the
    // closing line.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (auto& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pair[1]);
  if (child_ < 0) {
    ::close(pair[0]);
    done_ = true;
    return;
  }
  // Reads happen inside the board's poll loop and must not block it. The flag affects this end
  // alone, so the program still sees ordinary blocking input and output.
  fd_ = pair[0];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

ProgramPage::~ProgramPage() {
  if (fd_ >= 0) ::close(fd_);
  // An exitCode_ below 0 means finish() has not collected the child. A collected one must not be
  // signalled, since its process number may belong to another process by then.
  if (child_ > 0 && exitCode_ < 0) {
    ::kill(child_, SIGTERM);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
}

// A program ended by a signal reports 128 plus its number, so SIGTERM (15) gives 143. Unsent input
// is dropped, which brings inputBacklog() back to 0.
void ProgramPage::finish() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  toProgram_.clear();
  int status = 0;
  if (child_ > 0 && ::waitpid(child_, &status, 0) == child_)
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  done_ = true;
  doneAt_ = std::chrono::steady_clock::now();
}

// Gives the head first, then the program's output, then the closing line. Returning true with
// nothing added means "not yet" and makes the caller's pump() stop until the next event.
bool ProgramPage::produce(std::string& out, std::size_t max) {
  if (!headSent_) {
    out += head_;
    headSent_ = true;
    return true;
  }
  if (fd_ >= 0) {
    const std::size_t at = out.size();
    out.resize(at + max);
    ssize_t n = ::read(fd_, out.data() + at, max);
    // Trims the space reserved for the read to what arrived; n is -1 on failure, which counts as 0
    // bytes.
    out.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n > 0) return true;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    finish();
  }
  // paced() is true once done_ is set, so the board keeps calling until the delay has passed,
  // although no descriptor is left to wake it.
  if (!done_ || std::chrono::steady_clock::now() - doneAt_ < tailDelay) return true;
  AnsiBuilder b;
  b.reset().newLine().colour(lightGreen).text("Transfer ended (exit code " + std::to_string(exitCode_) + ").");
  b.reset().newLine();
  out += b.take() + commandPrompt();
  return false;
}

// Tries to send at once; what the program does not take stays in toProgram_, and the board then
// polls for room.
void ProgramPage::input(const char* data, std::size_t size) {
  if (fd_ < 0) return;
  toProgram_.append(data, size);
  programWritable();
}

void ProgramPage::programWritable() {
  while (fd_ >= 0 && !toProgram_.empty()) {
    ssize_t n = ::send(fd_, toProgram_.data(), toProgram_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // On EAGAIN the bytes are kept for the next call.
      if (n < 0 && errno != EAGAIN) toProgram_.clear();  // the program is gone
      return;
    }
    toProgram_.erase(0, static_cast<std::size_t>(n));
  }
}

std::unique_ptr<PageStream> openDownload(const BoardOptions& options, CallerInfo&) {
  std::vector<std::string> files = areaFiles(options.filesPath);
  // Covers an area without files as well as no area, so sz is not started with nothing to send.
  if (files.empty()) return noArea();
  AnsiBuilder b;
  b.newLine().colour(lightCyan).text("Sending " + std::to_string(files.size()) + " file(s) by ZMODEM...").reset().newLine();
  std::vector<std::string> command = {"sz"};
  for (const std::string& file : files) command.push_back(fs::path(file).filename().string());
  return std::make_unique<ProgramPage>(b.take(), std::move(command), options.filesPath);
}

std::unique_ptr<PageStream> openUpload(const BoardOptions& options, CallerInfo&) {
  std::error_code ec;
  if (options.filesPath.empty() || !fs::is_directory(options.filesPath, ec)) return noArea();
  const fs::path uploads = fs::path(options.filesPath) / "uploads";
  // A failure here is not reported directly: if the folder is still missing, the child's chdir
  // fails and the closing line shows exit code 126.
  fs::create_directories(uploads, ec);
  AnsiBuilder b;
  b.newLine().colour(lightCyan).text("Ready to receive by ZMODEM: start your upload.").reset().newLine();
  return std::make_unique<ProgramPage>(b.take(), std::vector<std::string>{"rz", "-E"}, uploads.string());
}

}  // namespace dorv::demobbs
