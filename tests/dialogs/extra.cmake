# A test-only program of the dialogs suite: it reads a file through the base
# layer with a device error injected, so that the end-to-end tests can answer
# the critical-error dialog on a real terminal.
add_executable(tavo_criterr_probe "${CMAKE_CURRENT_SOURCE_DIR}/dialogs/probe/criterr_probe.cpp")
target_link_libraries(tavo_criterr_probe PRIVATE tavo_dialogs)
set_target_properties(tavo_criterr_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The end-to-end suite is defined after the per-layer suites; hook the probe
# into it once the whole folder has been read.
function(_tavo_criterr_probe_e2e)
  if(TARGET tavo_e2e_tests)
    add_dependencies(tavo_e2e_tests tavo_criterr_probe)
    target_compile_definitions(tavo_e2e_tests PRIVATE
                               TAVO_CRITERR_PROBE="$<TARGET_FILE:tavo_criterr_probe>")
  endif()
endfunction()
cmake_language(DEFER CALL _tavo_criterr_probe_e2e)
