/*
 * Thin wrappers over dlopen that bind symbols at load time, keep them out of global lookup and
 * accept null handles.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace hv::platform {

void* OpenSharedLibrary(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* FindLibrarySymbol(void* library, const char* name) {
  return library ? ::dlsym(library, name) : nullptr;
}

void CloseSharedLibrary(void* library) {
  if (library) ::dlclose(library);
}

}  // namespace hv::platform
