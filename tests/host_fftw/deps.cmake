# A host that uses FFTW itself: linked against the shared libfftw3, as such a host is, and
# against nothing of the system, which it loads as the built plug-in.
set(TEST_SUPPORT test_host_support)
pkg_check_modules(HOST_FFTW REQUIRED IMPORTED_TARGET fftw3)
list(APPEND TEST_EXTRA_LIBS PkgConfig::HOST_FFTW)
