// A library to preload into a program under test: a disk whose reads of one file fail.
// Once FAIL_READS_AFTER bytes of the file at FAIL_READS_PATH (its path with no symbolic
// link in it) have been read with read(), every further read of it fails with EIO. Unset,
// nothing fails.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static atomic_long gRead;

ssize_t read(int fd, void* data, size_t count) {
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  const char* path = getenv("FAIL_READS_PATH");
  const char* after = getenv("FAIL_READS_AFTER");
  if (!path || !after) return real(fd, data, count);
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return real(fd, data, count);
  target[length] = '\0';
  if (strcmp(target, path) != 0) return real(fd, data, count);
  if (atomic_load(&gRead) >= atol(after)) {
    errno = EIO;
    return -1;
  }
  const ssize_t got = real(fd, data, count);
  if (got > 0) atomic_fetch_add(&gRead, got);
  return got;
}
