// The end of a program that failed at run time: the user's terminal is put back, the
// exit procedure's "Fatal Error Number " line is written to standard error and the
// program ends with exit status 128 + the signal's number.
#pragma once

#include <cstdint>
#include <exception>

namespace dorv {

// Makes the exit line the host's crash report: written after the terminal is put back.
void installFatalExit();

// The error number the exit line gives for a crash signal or a failure caught.
int fatalErrorNumber(int signal);
int fatalErrorNumber(const std::exception& failure);

}  // namespace dorv
