// The Telnet test server as a program, for end-to-end tests of the real executables:
//   telnet_test_server [--greeting FILE] [--echo] [--port-file FILE] [--log FILE]
//                      [--seconds N]
// It listens on 127.0.0.1 on a free port, which it writes to the port file (or prints),
// sends the greeting to each caller, echoes its data if asked, writes everything callers
// sent to the log, and ends after N seconds (120 unless given).
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "telnet_test_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string greeting, portFile, logFile;
  bool echo = false;
  long seconds = 120;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--greeting") {
      std::string path = value();
      if (!readFile(path, greeting)) {
        std::cerr << "cannot read " << path << "\n";
        return 2;
      }
    } else if (a == "--echo") {
      echo = true;
    } else if (a == "--port-file") {
      portFile = value();
    } else if (a == "--log") {
      logFile = value();
    } else if (a == "--seconds") {
      seconds = std::strtol(value().c_str(), nullptr, 10);
      if (seconds <= 0 || seconds > 3600) seconds = 120;
    } else {
      std::cerr << "usage: telnet_test_server [--greeting FILE] [--echo] [--port-file FILE] [--log FILE] "
                   "[--seconds N]\n";
      return 2;
    }
  }
  std::signal(SIGTERM, requestStop);
  std::signal(SIGINT, requestStop);
  dorv::TelnetTestServer server;
  server.setGreeting(greeting);
  server.setEcho(echo);
  if (portFile.empty()) {
    std::cout << server.port() << std::endl;
  } else {
    std::ofstream out(portFile + ".tmp");
    out << server.port() << "\n";
    out.close();
    std::rename((portFile + ".tmp").c_str(), portFile.c_str());
  }
  size_t logged = 0;
  for (long tenths = 0; tenths < seconds * 10 && !stopRequested; ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (logFile.empty()) continue;
    std::string got = server.received();
    if (got.size() < logged) logged = 0;  // a new caller
    if (got.size() > logged) {
      std::ofstream log(logFile, std::ios::binary | std::ios::app);
      log.write(got.data() + logged, static_cast<std::streamsize>(got.size() - logged));
      logged = got.size();
    }
  }
  return 0;
}
