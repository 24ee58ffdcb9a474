// Every signal handler of the program. While the host terminal is taken:
//   SIGWINCH asks for a redraw;
//   SIGTSTP puts the terminal back, stops, and on SIGCONT takes it again;
//   SIGINT and SIGQUIT put the terminal back and end the program as the signal says;
//   SIGTERM and SIGHUP do the same, unless the program accepts end requests: then the
//   first asks the main loop to end the way Alt-X does (so the capture buffer reaches its
//   file and the log gets its closing line), asks a running child program's process
//   group to end (and kills it a moment later), and cuts every wait short; when the
//   program takes no step towards its end (endStepTaken) for half a second after that,
//   it ends at once with 128 + the signal, as a second signal ends it at once;
//   the real-time signals, and SIGPIPE and SIGXFSZ unless ignored, end it as SIGINT does;
//   a crash puts the terminal back, then writes the program's crash report (when it set
//   one) and exits with 128 + the signal, or else dies of the signal.
// Whatever ends the program kills a child program still running first.
// The handlers only write, send signals, set terminal modes and a timer, which is safe
// in a handler.
#pragma once

#include <string_view>
#include <sys/types.h>
#include <termios.h>

namespace dorv {

// What putting the user's terminal back and taking it again needs.
struct TerminalRestore {
  int inputFd = -1;
  int outputFd = -1;
  termios cooked{};
  termios raw{};
  std::string_view restoreBytes;  // written when the terminal is put back
  std::string_view resumeBytes;   // written when it is taken again after a stop
};

// Installs the handlers for the terminal just taken; false when its control strings are
// too long to keep for the handlers.
bool takeSignals(const TerminalRestore& terminal);
// Puts the previous handlers back. True when the terminal was still taken, so the caller
// puts it back; false when a handler already did.
bool releaseSignals();
// While a child program has the terminal the handlers leave it alone: lendTerminal is
// false when it was not taken; retakeTerminal takes it back and asks for a redraw.
bool lendTerminal();
bool terminalLent();
void retakeTerminal();
// True once after the size changed or the program came back from a stop.
bool takeRedrawRequest();
// Readable once a redraw has been asked for since the last drainRedrawWake: a wait for
// keys that polls it too cannot sleep through a change of size that comes just before
// it starts. Drain it before taking the request, so none is missed.
int redrawWakeFd();
void drainRedrawWake();
// Writes all of bytes to fd, waiting while the terminal is slow.
void writeAllTo(int fd, const char* bytes, std::size_t length);

// SIGTERM and SIGHUP ask the main loop to end; endSignalled tells which came, or 0.
void acceptEndRequests();
int endSignalled();
// Readable once an end has been asked for: a wait that polls it ends then.
int endWakeFd();
// The program has come a step nearer the asked-for end (a child has ended, the main
// loop has seen the request): it is not held, and the end is left to it a while more.
void endStepTaken();

// The process group of the child program that runs now, which an end of the program
// ends first.
void setChildGroup(pid_t group);
void clearChildGroup();

// Called in the crash handler, after the terminal was put back: only functions safe in
// a signal handler. address is where the fault was, if the signal tells.
using CrashReport = void (*)(int signal, const void* address);
void setCrashReport(CrashReport report);

}  // namespace dorv
