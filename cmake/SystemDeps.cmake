# Libraries the system links, from Debian's packages through pkg-config (FFTW comes with
# platform/convolution).
set(PLENDOR_SYSTEM_DEPS "")
foreach(mod tinyxml libcurl)
  string(MAKE_C_IDENTIFIER ${mod} id)
  pkg_check_modules(DEP_${id} IMPORTED_TARGET ${mod})
  if(DEP_${id}_FOUND)
    list(APPEND PLENDOR_SYSTEM_DEPS PkgConfig::DEP_${id})
  endif()
endforeach()
list(APPEND PLENDOR_SYSTEM_DEPS ${CMAKE_DL_LIBS})
