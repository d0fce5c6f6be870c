# The platform layer reaches the terminal description (terminfo) through
# ncursesw; nothing else of the curses library is used.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVO_NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
get_target_property(_tavo_platform_kind ${_lib} TYPE)
if(_tavo_platform_kind STREQUAL "INTERFACE_LIBRARY")
  target_link_libraries(${_lib} INTERFACE PkgConfig::TAVO_NCURSESW)
else()
  target_link_libraries(${_lib} PUBLIC PkgConfig::TAVO_NCURSESW)
endif()
