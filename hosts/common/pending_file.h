// A file that appears under its name only once it is complete, saved by the rule of
// platform/files/replacing_file.h (a temporary file in the same folder, private while it is
// written, flushed to the disk and renamed over the target, a symbolic link followed, the
// old file's permissions kept), and removed if the object dies uncommitted. Every host
// writer puts its bytes through Write, so that each failure says why and Commit flushes all
// of them. The constructor creates the temporary file, so an output that cannot be written
// is found before any work is done.
//
// A host replaces only what it would write itself: an existing file that is not of the kind
// the writer writes (a state of the plug-in, a WAV file, a PNG picture) is never replaced,
// and an empty file, which holds nothing to lose, is. Errors throw std::runtime_error naming
// the file and the reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hosts/common/file_kind.h"
#include "platform/files/replacing_file.h"

// What a writer writes, and so what it may replace.
struct WrittenKind {
  FileKind kind;
  std::vector<char> ownState;  // for FileKind::PluginState: a state the plug-in gave (KindOfBytes)
};

// Empty when a file of the `written` kind may be saved at `path`: nothing is there, or an
// empty file, or a file of that kind; otherwise why not, in words that name what the file is
// ("it is a WAV audio file, not a state of this plug-in", "it is a folder").
std::string ReplaceProblem(const std::string& path, const WrittenKind& written);

class PendingFile {
 public:
  // `what` names the file in messages ("state file"); empty for none.
  PendingFile(const std::string& path, const WrittenKind& writes, const std::string& what = "");
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Path() const { return mPath; }
  // The temporary file's descriptor, for a writer that seeks or reads back; it stays this
  // object's.
  int Fd() const { return mFile.Fd(); }
  // All of `size` bytes at the descriptor's offset; false and Error() set on failure (it
  // throws nothing, so that a C library's callback may call it).
  bool Write(const void* data, size_t size) { return mFile.Write(data, size); }
  // Flushes the file and renames it into place.
  void Commit();
  [[noreturn]] void Fail(const std::string& why) const;
  // Why a Write failed; empty while none did.
  const std::string& Error() const { return mFile.Error(); }

 private:
  std::string mPath;
  std::string mWhat;
  ReplacingFile mFile;
};
