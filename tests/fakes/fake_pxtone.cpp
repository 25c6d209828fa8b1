// A stand-in for the tune library with all twelve entry points.  Every call
// appends one line to the file named by HV_FAKE_PXTONE_LOG (when set), so
// a test (or a run of the whole player) can read what was called, in
// order.  Results come from the environment, read at every call:
//   HV_FAKE_PXTONE_READY, HV_FAKE_PXTONE_LOAD (default 1),
//   HV_FAKE_PXTONE_STREAMING (default 0), HV_FAKE_PXTONE_STOP (default 7),
//   HV_FAKE_PXTONE_ERROR: the text pxtone_GetLastError returns.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void Log(const char* format, ...) {
  const char* path = std::getenv("HV_FAKE_PXTONE_LOG");
  if (!path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

int Result(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int pxtone_Ready(void* window, int channels, int rate, int bits,
                                                        float seconds, int directSound, void* proc) {
  Log("Ready %s %d %d %d %.3f %d %s", window ? "window" : "null", channels, rate, bits, seconds, directSound,
      proc ? "proc" : "null");
  return Result("HV_FAKE_PXTONE_READY", 1);
}

__attribute__((visibility("default"))) int pxtone_Reset(void*, int, int, int, float, int, void*) {
  Log("Reset");
  return 1;
}

__attribute__((visibility("default"))) int pxtone_Release() {
  Log("Release");
  return 1;
}

__attribute__((visibility("default"))) int pxtone_Tune_Load(void* module, const char* type, const char* name) {
  Log("Tune_Load %s %s %s", module ? "module" : "null", type ? type : "null", name ? name : "null");
  return Result("HV_FAKE_PXTONE_LOAD", 1);
}

__attribute__((visibility("default"))) int pxtone_Tune_Release() {
  Log("Tune_Release");
  return 1;
}

__attribute__((visibility("default"))) int pxtone_Tune_Start(int position, int fade) {
  Log("Tune_Start %d %d", position, fade);
  return 1;
}

__attribute__((visibility("default"))) int pxtone_Tune_Fadeout(int ms) {
  Log("Tune_Fadeout %d", ms);
  return 1;
}

__attribute__((visibility("default"))) int pxtone_Tune_SetVolume(double volume) {
  Log("Tune_SetVolume %.6f", volume);
  return 1;
}

__attribute__((visibility("default"))) int pxtone_Tune_Stop() {
  Log("Tune_Stop");
  return Result("HV_FAKE_PXTONE_STOP", 7);
}

__attribute__((visibility("default"))) int pxtone_Tune_IsStreaming() {
  Log("Tune_IsStreaming");
  return Result("HV_FAKE_PXTONE_STREAMING", 0);
}

__attribute__((visibility("default"))) int pxtone_Tune_SetLoop(int loop) {
  Log("Tune_SetLoop %d", loop);
  return 1;
}

__attribute__((visibility("default"))) const char* pxtone_GetLastError() {
  Log("GetLastError");
  const char* e = std::getenv("HV_FAKE_PXTONE_ERROR");
  return e ? e : "fake error";
}

}  // extern "C"
