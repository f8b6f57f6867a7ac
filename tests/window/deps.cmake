# The window host's parts, X11 to close its window as a window manager does and to read its
# size, Cairo to read its screenshots.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
list(APPEND TEST_EXTRA_LIBS plendor_window_parts PkgConfig::X11)
# The tests of the live display wait until the display's sources are there.
file(GLOB window_display_sources ${CMAKE_SOURCE_DIR}/display/*.cpp)
if(NOT TARGET window_test_flags)
  # A window manager that loses map requests, run by the tests as openbox is.
  add_executable(map_dropping_wm ${CMAKE_CURRENT_SOURCE_DIR}/window/map_dropping_wm.c)
  target_link_libraries(map_dropping_wm PRIVATE PkgConfig::X11)
  add_library(window_test_flags INTERFACE)
  add_dependencies(window_test_flags map_dropping_wm)
  target_compile_definitions(window_test_flags INTERFACE PLENDOR_MAP_DROPPING_WM="$<TARGET_FILE:map_dropping_wm>")
  if(window_display_sources)
    target_compile_definitions(window_test_flags INTERFACE PLENDOR_HAS_DISPLAY=1)
  endif()
endif()
list(APPEND TEST_EXTRA_LIBS window_test_flags)
