/*
 * Plays pxtone tunes through a shared library that is loaded at run time and may be absent.
 * LoadPxtoneLibrary fills the function table g_pxtone, whose handle tells the other functions
 * whether there is a library to call; without one they do nothing. PxtoneReady has to follow the
 * load before tunes are played. PxtoneUnloadScene drops the current tune but keeps the library,
 * while PxtoneShutdown unloads it and empties the table.
 */
#include "sound/pxtone.h"

#include <cstdio>

#include "platform/cp932.h"
#include "platform/dynamic_library.h"
#include "platform/paths.h"
#include "core/system.h"

namespace hv {

PxtoneLibrary g_pxtone;

namespace {

constexpr const char* kLoadFailed = "pxtone.dllを正常に読み込めませんでした。";
// The message patterns that go through FormatLibraryError must contain exactly one %s, since a
// single string is passed for them.
constexpr const char* kReadyFailed = "HVR: pxtoneの初期化に失敗しました。: pxtone: %s";
constexpr const char* kPlayFailed = "audio【再生】関数: pxtone: %s";
constexpr size_t kMessageChars = 511;

// Whether a failed load was already shown, for the looping and the
// once-only play mode.
bool g_playFailureShown[2] = {false, false};

// The cast takes the type of the table's member unchecked, so the member's signature has to match
// the function the library exports.
template <typename Fn>
bool Bind(void* handle, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(platform::FindLibrarySymbol(handle, name));
  return out != nullptr;
}

// Formats the library's error text into pattern and cuts the result at
// kMessageChars characters without splitting a UTF-8 sequence.
std::string FormatLibraryError(const char* pattern) {
  const char* raw = g_pxtone.GetLastError ? g_pxtone.GetLastError() : nullptr;
  std::string text = raw ? raw : "";
  // A library built for the original player reports in CP932.
  if (!platform::IsValidUtf8(text)) text = platform::Cp932ToUtf8(text);
  // The first pass only measures the text; the second writes it, and the extra byte is the
  // terminator that std::string already has room for.
  const int n = std::snprintf(nullptr, 0, pattern, text.c_str());
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, pattern, text.c_str());
  size_t chars = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. A three-byte character
    // such as E3 81 82 counts once, at E3, so the cut falls in front of a whole character.
    if ((static_cast<uint8_t>(out[i]) & 0xC0) == 0x80) continue;
    if (chars == kMessageChars) {
      out.resize(i);
      break;
    }
    ++chars;
  }
  return out;
}

}  // namespace

bool LoadPxtoneLibrary(const std::string& exeDirectory) {
  // Any library loaded before is unloaded first, so its handle is not lost when the table is
  // overwritten.
  PxtoneShutdown();
  g_playFailureShown[0] = g_playFailureShown[1] = false;
  void* handle = platform::OpenSharedLibrary(exeDirectory + kPxtoneLibraryName);
  if (!handle) return false;
  // Bound into a local table, so that g_pxtone never holds a partly filled one.
  PxtoneLibrary lib;
  lib.handle = handle;
  bool all = true;
  // The &= form evaluates every Bind even after one has failed. A single missing function makes
  // the library unusable and shows a message, whereas a missing library file returns false
  // silently.
  all &= Bind(handle, "pxtone_Ready", lib.Ready);
  all &= Bind(handle, "pxtone_Reset", lib.Reset);
  all &= Bind(handle, "pxtone_Release", lib.Release);
  all &= Bind(handle, "pxtone_Tune_Load", lib.TuneLoad);
  all &= Bind(handle, "pxtone_Tune_Release", lib.TuneRelease);
  all &= Bind(handle, "pxtone_Tune_Start", lib.TuneStart);
  all &= Bind(handle, "pxtone_Tune_Fadeout", lib.TuneFadeout);
  all &= Bind(handle, "pxtone_Tune_SetVolume", lib.TuneSetVolume);
  all &= Bind(handle, "pxtone_Tune_Stop", lib.TuneStop);
  all &= Bind(handle, "pxtone_Tune_IsStreaming", lib.TuneIsStreaming);
  all &= Bind(handle, "pxtone_Tune_SetLoop", lib.TuneSetLoop);
  all &= Bind(handle, "pxtone_GetLastError", lib.GetLastError);
  if (!all) {
    platform::CloseSharedLibrary(handle);
    elSystem::ShowError(kLoadFailed, "WinMain");
    return false;
  }
  g_pxtone = lib;
  return true;
}

bool PxtoneInUse() { return g_pxtone.handle != nullptr; }

void PxtoneReady(platform::WindowHandle window) {
  if (!PxtoneInUse()) return;
  // A result of 0 is reported as a failure, but the table stays filled, so PxtoneInUse remains
  // true.
  if (g_pxtone.Ready(window, 2, 22050, 16, 0.1f, 1, nullptr) == 0) {
    elSystem::ShowError(FormatLibraryError(kReadyFailed).c_str(), "InitGame");
  }
}

void PxtonePlay(const char* name, bool loop) {
  // A tune that is still playing is left to run on, so changing to another one takes a PxtoneStop
  // first.
  if (!PxtoneInUse() || g_pxtone.TuneIsStreaming() != 0) return;
  g_pxtone.TuneRelease();
  // The name as the scene gives it, relative to the current directory, in
  // this system's spelling (UTF-8, '/', the file's own case).
  const std::string path = platform::ResolveDataPath("", name ? name : "");
  if (g_pxtone.TuneLoad(nullptr, nullptr, path.c_str()) != 0) {
    // The loop setting is made after loading and before the start, so it applies to the new tune
    // from its beginning.
    g_pxtone.TuneSetLoop(loop ? 1 : 0);
    g_pxtone.TuneStart(0, 0);
    return;
  }
  // Index 1 is the looping mode and 0 the once-only mode. Each shows its failure once, so a play
  // command that is repeated does not bring up the message again and again; loading the library
  // anew clears both.
  bool& shown = g_playFailureShown[loop ? 1 : 0];
  if (shown) return;
  shown = true;
  elSystem::ShowError(FormatLibraryError(kPlayFailed).c_str(), "CmdAudioPlay");
}

void PxtoneStop() {
  if (PxtoneInUse()) g_pxtone.TuneStop();
}

// Pausing is a stop whose result is passed on to the caller; playback is taken up again with
// PxtoneSeek, which starts the tune at a given position.
int32_t PxtonePause() { return PxtoneInUse() ? g_pxtone.TuneStop() : 0; }

void PxtoneSeek(int32_t position) {
  if (PxtoneInUse()) g_pxtone.TuneStart(position, 0);
}

// Turns 0..10000 into 0.0..1.0: 7500 becomes 0.75, and 12000 is held at 1.0.
double PxtoneVolumeOf(int32_t volume) { return volume > 10000 ? 1.0 : static_cast<double>(volume) * 0.0001; }

void PxtoneSetVolume(int32_t volume) {
  if (PxtoneInUse()) g_pxtone.TuneSetVolume(PxtoneVolumeOf(volume));
}

void PxtoneUnloadScene() {
  if (!PxtoneInUse()) return;
  g_pxtone.TuneStop();
  g_pxtone.TuneRelease();
}

void PxtoneShutdown() {
  if (!PxtoneInUse()) return;
  g_pxtone.TuneStop();
  g_pxtone.TuneRelease();
  g_pxtone.Release();
  // Closed only after the last call into the library, because the pointers in the table lead into
  // its code. Emptying the table then makes PxtoneInUse false, so a second shutdown returns at
  // once.
  platform::CloseSharedLibrary(g_pxtone.handle);
  g_pxtone = PxtoneLibrary{};
}

}  // namespace hv
