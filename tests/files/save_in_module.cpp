// A library shaped as the plug-in is for the saving rule: its own copy of platform/files
// inside, hidden, and only these two functions exported. A test loads it to make a save of
// the library's own that a signal meets half done.
#include "platform/files/replacing_file.h"

extern "C" __attribute__((visibility("default"))) void* BeginSaveInModule(const char* path) {
  auto* file = new ReplacingFile(path);
  file->Write("half", 4);
  return file;
}

extern "C" __attribute__((visibility("default"))) void EndSaveInModule(void* file) {
  delete static_cast<ReplacingFile*>(file);
}
