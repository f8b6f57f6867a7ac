#include "platform/files/kind_keeping_save.h"

#include "platform/files/replacing_file.h"

std::string SaveKeepingKinds(const std::string& path, FileKind kind, const void* data, size_t size) {
  // In the hosts' order: what cannot be replaced at all (a folder, a pipe, a protected
  // file) is said first, then a file of another kind.
  ReplacingFile file(path);
  if (!file.Error().empty()) return file.Error();
  if (std::string why = ReplaceKindProblem(path, kind); !why.empty()) return why + kLeftAsItIs;
  if (!file.Write(data, size)) return file.Error();
  return file.Commit();
}
