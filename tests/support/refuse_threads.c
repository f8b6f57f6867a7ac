// A library to preload into a program under test: a machine with a limit on threads, as a
// process or container limit gives. pthread_create succeeds REFUSE_THREADS_AFTER times
// and then fails with EAGAIN; with REFUSE_THREADS_PROCESSORS set, the process may run on
// that many processors. Unset, nothing is refused. At exit it prints
// "refuse_threads: S started, R refused" on stderr.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

static atomic_long gAsked, gRefused;

typedef int (*CreateFn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  static CreateFn real;
  if (!real) real = (CreateFn)dlsym(RTLD_NEXT, "pthread_create");
  const char* limit = getenv("REFUSE_THREADS_AFTER");
  if (limit && atomic_fetch_add(&gAsked, 1) >= atol(limit)) {
    atomic_fetch_add(&gRefused, 1);
    return EAGAIN;
  }
  return real(thread, attr, start, arg);
}

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* set) {
  const char* processors = getenv("REFUSE_THREADS_PROCESSORS");
  if (!processors) {
    int (*real)(pid_t, size_t, cpu_set_t*) = (int (*)(pid_t, size_t, cpu_set_t*))dlsym(RTLD_NEXT, "sched_getaffinity");
    return real(pid, size, set);
  }
  CPU_ZERO_S(size, set);
  for (long i = 0, n = atol(processors); i < n && (size_t)i < size * 8; ++i) CPU_SET_S((size_t)i, size, set);
  return 0;
}

__attribute__((destructor)) static void Report(void) {
  if (getenv("REFUSE_THREADS_AFTER"))
    fprintf(stderr, "refuse_threads: %ld started, %ld refused\n", atomic_load(&gAsked) - atomic_load(&gRefused),
            atomic_load(&gRefused));
}
