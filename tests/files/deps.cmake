list(APPEND TEST_EXTRA_LIBS plendor_host_common)
# A library with a copy of the saving rule of its own, hidden as the plug-in's is.
add_library(save_in_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/files/save_in_module.cpp)
set_target_properties(save_in_module PROPERTIES PREFIX "")
target_link_libraries(save_in_module PRIVATE platform_files)
target_link_options(save_in_module PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/files/save_in_module.map -Wl,--no-undefined
  -Wl,--exclude-libs,ALL)
# A small program shaped as a host for the saving rule, which a signal ends in the middle
# of saves; small, so that a test can start it many times.
add_executable(saves_under_signal ${CMAKE_CURRENT_SOURCE_DIR}/files/saves_under_signal.cpp)
target_link_libraries(saves_under_signal PRIVATE plendor_host_common Threads::Threads)
target_compile_definitions(saves_under_signal PRIVATE PLENDOR_SAVE_IN_MODULE_PATH="$<TARGET_FILE:save_in_module>")
add_dependencies(saves_under_signal save_in_module)
add_library(saves_under_signal_path INTERFACE)
target_compile_definitions(saves_under_signal_path INTERFACE
  PLENDOR_SAVES_UNDER_SIGNAL="$<TARGET_FILE:saves_under_signal>")
add_dependencies(saves_under_signal_path saves_under_signal)
list(APPEND TEST_EXTRA_LIBS saves_under_signal_path)
