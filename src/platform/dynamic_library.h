// Optional shared libraries loaded at run time by file name, and their
// entry points looked up by name.
#pragma once

#include <string>

namespace hv::platform {

// Loads the library at path; nullptr when it is absent or cannot be loaded.
void* OpenSharedLibrary(const std::string& path);

// The address of the named entry point; nullptr when the library lacks it.
void* FindLibrarySymbol(void* library, const char* name);

// Unloads a library opened by OpenSharedLibrary (nullptr: nothing).
void CloseSharedLibrary(void* library);

}  // namespace hv::platform
