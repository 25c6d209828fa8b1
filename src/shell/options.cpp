#include "shell/options.h"

#include <climits>
#include <cstring>

namespace hv {

CommandLine g_commandLine;

namespace {

void AppendCut(std::string& out, const char* text) {
  const size_t room = kCommandTextLimit - out.size();
  const size_t n = std::strlen(text);
  out.append(text, n < room ? n : room);
}

// The plain decimal rule: leading blanks, an optional sign, digits; values
// beyond the int32 range saturate.
int32_t ReadDecimal(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) break;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

CommandLine BuildCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  if (argc > 0 && argv[0]) AppendCut(line.programText, argv[0]);
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (i > 1) AppendCut(line.optionsText, " ");
    AppendCut(line.optionsText, argv[i]);
  }
  return line;
}

bool HasOption(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

int32_t OptionNumber(const std::string& text, const char* word) {
  const size_t at = text.find(word);
  if (at == std::string::npos) return 0;
  const size_t from = at + std::strlen(word) + 1;
  if (from >= text.size()) return 0;  // the word ends the text: nothing to read
  return ReadDecimal(text.c_str() + from);
}

void ParseOptions(const std::string& text, RuntimeOptions& o, RunningState& r, OptionOverrides& ov) {
  if (HasOption(text, "-reload")) {
    r.reload = true;
    r.sReload = 1;
  }
  if (HasOption(text, "-novsync")) {
    o.noVsync = true;
    r.vsyncMode = 0;
  }
  if (HasOption(text, "-sleep0")) r.sleepMode = 0;
  if (HasOption(text, "-nosleep")) r.sleepMode = -1;
  if (HasOption(text, "-nostop")) o.keepRunning = true;

  o.windowModeOption = 0;
  if (HasOption(text, "-wm")) {
    static const char* const kModes[] = {"-wm full", "-wm window", "-wm w2", "-wm w3",
                                         "-wm w4",   "-wm wh",     "-wm wq"};
    for (int m = 0; m < 7; ++m) {
      if (HasOption(text, kModes[m])) {
        o.windowModeOption = m + 1;
        break;
      }
    }
  }

  o.colorOption = 0;
  if (HasOption(text, "-color")) {
    if (HasOption(text, "-color 16")) o.colorOption = 1;
    else if (HasOption(text, "-color 32")) o.colorOption = 2;
  }

  if (HasOption(text, "-ws")) {
    static const struct { const char* word; int32_t mode; } kSync[] = {
        {"-ws vsync", 1}, {"-ws vs2", 2}, {"-ws novsync", 0}};
    for (const auto& s : kSync) {
      if (HasOption(text, s.word)) {
        if (!o.noVsync) r.vsyncMode = s.mode;
        r.syncOptionGiven = true;
        break;
      }
    }
  }

  r.soundVolumeFactor = 0.9f;
  o.soundVolumePercent = 90;
  if (HasOption(text, "-vs")) {
    o.soundVolumePercent = OptionNumber(text, "-vs");
    r.soundVolumeFactor = static_cast<float>(o.soundVolumePercent * 0.01);
  }
  r.mediaVolumeFactor = 0.9f;
  o.mediaVolumePercent = 90;
  if (HasOption(text, "-va")) {
    o.mediaVolumePercent = OptionNumber(text, "-va");
    r.mediaVolumeFactor = static_cast<float>(o.mediaVolumePercent * 0.01);
  }

  if (HasOption(text, "-fps")) {
    int32_t fps = OptionNumber(text, "-fps");
    if (fps < 1) fps = 1;
    if (fps > 999) fps = 60;
    o.targetFps = fps;
  }

  ov = OptionOverrides{};
  ov.mode3D = HasOption(text, "-3d");
  ov.direct2D = HasOption(text, "-dd");
  if ((ov.hasWidth = HasOption(text, "-ww"))) ov.width = OptionNumber(text, "-ww");
  if ((ov.hasHeight = HasOption(text, "-wh"))) ov.height = OptionNumber(text, "-wh");
  if ((ov.hasOffsetX = HasOption(text, "-ox"))) ov.offsetX = OptionNumber(text, "-ox");
  if ((ov.hasOffsetY = HasOption(text, "-oy"))) ov.offsetY = OptionNumber(text, "-oy");
  o.no3D = HasOption(text, "-no3d");
}

void ApplyOptionOverrides(const OptionOverrides& ov, RuntimeOptions& o, RunningState& r) {
  if (ov.mode3D) o.mode3D = 1;
  if (ov.direct2D) o.mode3D = 0;
  if (ov.hasWidth) o.gameWidth = ov.width < 1 ? 1 : ov.width;
  if (ov.hasHeight) o.gameHeight = ov.height < 1 ? 1 : ov.height;
  if (ov.hasOffsetX) r.viewOffsetX = ov.offsetX;
  if (ov.hasOffsetY) r.viewOffsetY = ov.offsetY;
  if (o.colorOption == 1) o.color32 = 0;
  if (o.colorOption == 2) o.color32 = 1;
}

}  // namespace hv
