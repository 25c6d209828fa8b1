// The command line: the program text kept for a restart, the options text
// every option test searches, and the options found in it.
#pragma once

#include <cstdint>
#include <string>

#include "core/running_state.h"
#include "core/runtime_options.h"

namespace hv {

// Both texts hold at most this many bytes; longer command lines are cut.
inline constexpr size_t kCommandTextLimit = 255;

struct CommandLine {
  std::string programText;  // the program's own path as it was started
  std::string optionsText;  // the arguments joined by single blanks
};

extern CommandLine g_commandLine;

// The program text and options text of an argument vector.
CommandLine BuildCommandLine(int argc, const char* const* argv);

// True when word occurs anywhere in the options text.
bool HasOption(const std::string& text, const char* word);

// The number of an option: the first occurrence of word, then a decimal
// number read from exactly one character after the word (so the separator
// may be any single character); 0 when the word is absent or the text ends.
int32_t OptionNumber(const std::string& text, const char* word);

// Options applied after the project settings.
struct OptionOverrides {
  bool mode3D = false;       // "-3d"
  bool direct2D = false;     // "-dd"
  bool hasWidth = false, hasHeight = false, hasOffsetX = false, hasOffsetY = false;
  int32_t width = 0, height = 0, offsetX = 0, offsetY = 0;
};

// Reads the options from "-reload" to "-fps" into options and running (the
// sync, sleep, volume and reload settings programs may change later), and
// the later overrides into overrides.  Also records "-no3d".
void ParseOptions(const std::string& text, RuntimeOptions& options, RunningState& running,
                  OptionOverrides& overrides);

// After the project settings: "-3d", "-dd", "-ww", "-wh", "-ox", "-oy", then
// the colour option.
void ApplyOptionOverrides(const OptionOverrides& overrides, RuntimeOptions& options, RunningState& running);

}  // namespace hv
