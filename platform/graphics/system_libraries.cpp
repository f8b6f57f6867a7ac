#include "platform/graphics/system_libraries.h"

#include <dlfcn.h>

namespace {

// By their sonames, which name the ABI and not a file: a library not loaded is skipped.
constexpr const char* kGraphicsLibraries[] = {"libpixman-1.so.0", "libcairo.so.2", "libfreetype.so.6",
                                              "libfontconfig.so.1"};

}  // namespace

void KeepGraphicsLibrariesLoaded() {
  for (const char* name : kGraphicsLibraries) {
    // The flag stays with the library; the reference taken here goes again at once.
    if (void* library = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(library);
  }
}
