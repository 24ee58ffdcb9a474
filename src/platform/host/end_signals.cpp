#include "platform/host/end_signals.h"

#include <signal.h>

namespace dorv {

namespace {

constexpr int endSignals[] = {SIGTERM, SIGHUP};
volatile sig_atomic_t requested = 0;
struct sigaction previous[NSIG];

void onEndSignal(int sig) {
  if (requested == 0) {
    requested = sig;
    return;
  }
  // Once more: end now. The previous handler puts the terminal back and raises the
  // signal again, which the default action then carries out.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  const struct sigaction& before = previous[sig];
  if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN &&
      before.sa_handler != nullptr) {
    before.sa_handler(sig);
  } else {
    ::raise(sig);
  }
}

}  // namespace

void installEndSignals() {
  for (int sig : endSignals) {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait in the loop returns at once
    ::sigaction(sig, &action, &previous[sig]);
  }
}

int endSignalled() { return requested; }

}  // namespace dorv
