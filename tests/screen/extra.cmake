# A demonstration program built on the screen layer alone: frames, titles
# and text in every palette, every cell character, the colour table, and an
# echo of decoded keys, mouse presses and the screen size. The end-to-end
# tests drive it in tmux.
add_executable(tavo_screen_demo "${CMAKE_CURRENT_SOURCE_DIR}/screen/demo/screen_demo.cpp")
target_link_libraries(tavo_screen_demo PRIVATE tavo_screen)
set_target_properties(tavo_screen_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The end-to-end suite is defined after the per-layer suites; hook the demo
# into it once the whole folder has been read.
function(_tavo_screen_demo_e2e)
  if(TARGET tavo_e2e_tests)
    add_dependencies(tavo_e2e_tests tavo_screen_demo)
    target_compile_definitions(tavo_e2e_tests PRIVATE
                               TAVO_SCREEN_DEMO="$<TARGET_FILE:tavo_screen_demo>")
  endif()
endfunction()
cmake_language(DEFER CALL _tavo_screen_demo_e2e)
