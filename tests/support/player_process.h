// Runs a program (the player, a build-time tool) as its own process in a
// given directory, headless, and collects what it writes and how it ends.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace hv::test {

struct ProcessResult {
  bool exited = false;  // ended by itself: not by a signal, not killed by the watchdog
  int exitCode = -1;
  std::string out, err;  // stdout and stderr
};

// Runs argv[0] (a path, looked up relative to dir when not absolute) with
// the arguments argv[1..] in dir, with SDL_VIDEODRIVER and SDL_AUDIODRIVER
// set to "dummy"; a watchdog kills it after `limit`.
ProcessResult RunProcess(const std::string& dir, const std::vector<std::string>& argv,
                         std::chrono::seconds limit = std::chrono::seconds(120));

}  // namespace hv::test
