// Runs a piece of a test in a child process whose files may not grow beyond a limit, as
// on a full disk: writes past the limit fail with EFBIG (SIGXFSZ is ignored there). The
// child's result is its exit code; 255 when it did not end normally.
#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorv {

inline int runWithFileSizeLimit(rlim_t limitBytes, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{limitBytes, limitBytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(254);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return 255;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace dorv
