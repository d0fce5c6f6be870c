# A demonstration program built on the screen layer alone: frames, titles
# and text in every palette, every cell character, the colour table, and an
# echo of decoded keys, mouse presses and the screen size. The end-to-end
# tests drive it in tmux.
tavo_e2e_program(tavo_screen_demo "${CMAKE_CURRENT_SOURCE_DIR}/screen/demo/screen_demo.cpp"
                 tavo_screen TAVO_SCREEN_DEMO)
