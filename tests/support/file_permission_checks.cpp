/*
 * Drops the permission-overriding capabilities from the calling thread's effective set through raw
 * capget and capset calls, keeping both words of the earlier effective set so that the destructor
 * can put them back.
 */
#include "tests/support/file_permission_checks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  bool Get() { return syscall(SYS_capget, &header, data) == 0; }
  bool Set() { return syscall(SYS_capset, &header, data) == 0; }
};

constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

}  // namespace

FilePermissionChecks::FilePermissionChecks() {
  Capabilities caps;
  if (!caps.Get()) return;
  for (int i = 0; i < 2; ++i) mSavedEffective[i] = caps.data[i].effective;
  bool any = false;
  for (const int cap : kOverrides) {
    // Version 3 spreads the capability bits over two 32-bit words: capability 33, say, is bit 1 of
    // data[1].
    any = any || (caps.data[cap / 32].effective & (1u << (cap % 32))) != 0;
    caps.data[cap / 32].effective &= ~(1u << (cap % 32));
  }
  if (!any) {
    mActive = true;  // nothing overrides the bits for this thread anyway
    return;
  }
  mChanged = caps.Set();
  mActive = mChanged;
}

FilePermissionChecks::~FilePermissionChecks() {
  if (!mChanged) return;
  Capabilities caps;
  if (!caps.Get()) return;
  // Only the effective words are restored; the permitted and inheritable sets stay as they are
  // read now.
  for (int i = 0; i < 2; ++i) caps.data[i].effective = mSavedEffective[i];
  caps.Set();
}

}  // namespace testsupport
