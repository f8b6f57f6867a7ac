# The host tests write the audio they render and read the result with libsndfile.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
list(APPEND TEST_EXTRA_LIBS PkgConfig::SNDFILE)
# The component tests drive the built plug-in as a host does.
list(APPEND TEST_EXTRA_LIBS plendor_host_common)
