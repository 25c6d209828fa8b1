// A stand-in for the tune library that lacks one entry point
// (pxtone_Tune_Fadeout); loading it must leave the library unused.
extern "C" {
// Default visibility exports each function even when the build hides symbols, and C linkage keeps
// its plain name, so a lookup by name finds these eleven and fails only on the twelfth. Arguments
// are ignored and results are constant.
__attribute__((visibility("default"))) int pxtone_Ready(void*, int, int, int, float, int, void*) { return 1; }
__attribute__((visibility("default"))) int pxtone_Reset(void*, int, int, int, float, int, void*) { return 1; }
__attribute__((visibility("default"))) int pxtone_Release() { return 1; }
__attribute__((visibility("default"))) int pxtone_Tune_Load(void*, const char*, const char*) { return 1; }
__attribute__((visibility("default"))) int pxtone_Tune_Release() { return 1; }
__attribute__((visibility("default"))) int pxtone_Tune_Start(int, int) { return 1; }
__attribute__((visibility("default"))) int pxtone_Tune_SetVolume(double) { return 1; }
__attribute__((visibility("default"))) int pxtone_Tune_Stop() { return 1; }
__attribute__((visibility("default"))) int pxtone_Tune_IsStreaming() { return 0; }
__attribute__((visibility("default"))) int pxtone_Tune_SetLoop(int) { return 1; }
// The literal has static storage, so the returned pointer stays valid and needs no freeing.
__attribute__((visibility("default"))) const char* pxtone_GetLastError() { return ""; }
}
