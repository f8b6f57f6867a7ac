// Saving a file the user names (a preset, a curve, a state, a rendered file, a picture): the new
// bytes go to a temporary file with a short name in the target's folder, are flushed to the
// disk, and the temporary file is then renamed over the target. A symbolic link is followed
// and its target replaced; an existing file keeps its permissions (and its owner where that
// is allowed), a new one gets what a plain create would give it (0666 less the umask, or as
// the folder's default ACL says); anything but a regular file or nothing is never replaced.
// The temporary file is private (0600) from its making until, complete, it takes those
// permissions just before the rename: no one else can read the new bytes while they are
// written, nor a copy left by a process killed then.
// On any failure the old file stays as it was, the temporary file is removed, and the
// reason is returned. Each temporary file is listed for a signal handler to remove
// (platform/files/unfinished_saves.h); once one has run, no save begins ("the program is
// ending").
#pragma once

#include <cstddef>
#include <string>

class ReplacingFile {
 public:
  // Creates the temporary file; Error() says why when that failed.
  explicit ReplacingFile(const std::string& path);
  // Removes the temporary file unless committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Empty while all is well, else the reason in plain words ("permission denied").
  const std::string& Error() const { return mError; }
  // The temporary file's descriptor (-1 after a failure), for a writer that seeks; it stays
  // this object's, so that Commit flushes whatever was written through it.
  int Fd() const { return mFd; }
  // Writes all of `size` bytes at the descriptor's offset; false (and Error() set) on
  // failure ("file too large" past the process's file-size limit, where SIGXFSZ is ignored).
  bool Write(const void* data, size_t size);
  // Flushes the data to the disk and renames the temporary file over the target; empty on
  // success, else why.
  std::string Commit();

 private:
  std::string Fail(const std::string& why);
  void RemoveTemporary();

  std::string mError;
  std::string mName;      // the target's name in its folder
  std::string mTempName;  // the temporary file's name in the same folder
  int mFolderFd = -1;
  int mFd = -1;
  int mSlot = -1;  // this save's entry in the list of unfinished saves
  bool mExisted = false;
  unsigned mMode = 0;  // what the saved file takes: the old file's, or what a create gives
  unsigned mUid = 0, mGid = 0;
};

// The whole of `data` saved to `path` as above; empty on success, else why.
std::string SaveByReplacing(const std::string& path, const void* data, size_t size);
