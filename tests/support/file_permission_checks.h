// Root may write where the permission bits forbid it, so tests of refusals that the bits
// decide would pass vacuously under root (as CI runs). While this object lives, the calling
// thread meets the bits as any user does: it lowers the capabilities that override them
// (file access, search, owner checks) from its effective set, and raises them again when it
// dies. Child processes are not covered: they get them back when they run a program.
#pragma once

namespace testsupport {

class FilePermissionChecks {
 public:
  FilePermissionChecks();
  ~FilePermissionChecks();
  FilePermissionChecks(const FilePermissionChecks&) = delete;
  FilePermissionChecks& operator=(const FilePermissionChecks&) = delete;

  // False when the thread could not give them up (the test should be skipped).
  bool Active() const { return mActive; }

 private:
  unsigned mSavedEffective[2] = {0, 0};
  bool mChanged = false;
  bool mActive = false;
};

}  // namespace testsupport
