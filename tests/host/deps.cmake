# The render tests write and read audio files with libsndfile, as the host does.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
list(APPEND TEST_EXTRA_LIBS PkgConfig::SNDFILE)
# The editor tests read the PNG files the host writes with libpng.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
list(APPEND TEST_EXTRA_LIBS PkgConfig::PNG)
# The host's reading of typed values, run in-process under a decimal-comma locale.
list(APPEND TEST_EXTRA_LIBS plendor_host_parameter_text)
