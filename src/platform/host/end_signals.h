// SIGTERM and SIGHUP end the terminal the way Alt-X does, so the capture buffer reaches
// its file and the log gets its closing line; the loop notices within a second. A
// second such signal, or one that comes while the loop cannot turn, ends the program
// at once through the host terminal's own handler, which puts the terminal back.
#pragma once

namespace dorv {

// After the host terminal has set its handlers.
void installEndSignals();
// The signal that asked for the end, or 0.
int endSignalled();

}  // namespace dorv
