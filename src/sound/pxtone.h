// The optional tune library "libpxtone.so" beside the executable, bound by
// its twelve entry points.  Every call goes through the functions below,
// which do nothing while the library is not in use; tunes are then silent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace hv {

// Entry points of the tune library (C calling convention).
using PxtoneReadyFn = int (*)(void* window, int channels, int sampleRate, int bitsPerSample, float bufferSeconds,
                              int directSound, void* sampleProc);
using PxtoneResetFn = int (*)(void* window, int channels, int sampleRate, int bitsPerSample, float bufferSeconds,
                              int directSound, void* sampleProc);
using PxtoneReleaseFn = int (*)();
using PxtoneTuneLoadFn = int (*)(void* module, const char* type, const char* fileName);
using PxtoneTuneReleaseFn = int (*)();
using PxtoneTuneStartFn = int (*)(int position, int fadeIn);
using PxtoneTuneFadeoutFn = int (*)(int milliseconds);
using PxtoneTuneSetVolumeFn = int (*)(double volume);
using PxtoneTuneStopFn = int (*)();
using PxtoneTuneIsStreamingFn = int (*)();
using PxtoneTuneSetLoopFn = int (*)(int loop);
using PxtoneGetLastErrorFn = const char* (*)();

struct PxtoneLibrary {
  void* handle = nullptr;  // nullptr: absent
  PxtoneReadyFn Ready = nullptr;
  PxtoneResetFn Reset = nullptr;
  PxtoneReleaseFn Release = nullptr;
  PxtoneTuneLoadFn TuneLoad = nullptr;
  PxtoneTuneReleaseFn TuneRelease = nullptr;
  PxtoneTuneStartFn TuneStart = nullptr;
  PxtoneTuneFadeoutFn TuneFadeout = nullptr;
  PxtoneTuneSetVolumeFn TuneSetVolume = nullptr;
  PxtoneTuneStopFn TuneStop = nullptr;
  PxtoneTuneIsStreamingFn TuneIsStreaming = nullptr;
  PxtoneTuneSetLoopFn TuneSetLoop = nullptr;
  PxtoneGetLastErrorFn GetLastError = nullptr;
};

extern PxtoneLibrary g_pxtone;

// The library's file name in the executable's directory.
inline constexpr const char* kPxtoneLibraryName = "libpxtone.so";

// Loads exeDirectory + "libpxtone.so" and looks up all twelve entry points.
// A missing file or one that does not load leaves the library absent
// silently; a missing entry point shows the load-failure box and leaves it
// absent.  Returns whether the library is in use.
bool LoadPxtoneLibrary(const std::string& exeDirectory);

// True while the library is loaded with all its entry points.
bool PxtoneInUse();

// Readies the library for the game window (once, at game start); a failure
// is shown, and the library stays in use.
void PxtoneReady(platform::WindowHandle window);

// The play command on a tune: nothing while a tune streams; else releases
// the old tune and loads name (the CP932 name the scene gives, resolved
// relative to the current directory), then loops it or plays it once.  A failed load is shown once per run for each of the two
// play modes.
void PxtonePlay(const char* name, bool loop);

// The stop command.
void PxtoneStop();

// The pause command: stops the tune and returns the library's result (0
// when the library is not in use).
int32_t PxtonePause();

// The seek command: starts the tune at position.
void PxtoneSeek(int32_t position);

// The volume command: volume x 0.0001 for volumes up to 10000, else 1.0.
void PxtoneSetVolume(int32_t volume);

// The volume the library is given for a volume of the command.
double PxtoneVolumeOf(int32_t volume);

// Scene unload: stops and releases the tune.
void PxtoneUnloadScene();

// Shutdown: stops and releases the tune, releases the library and unloads
// it; the library is absent afterwards.
void PxtoneShutdown();

}  // namespace hv
