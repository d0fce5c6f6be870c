# tavo_layer(NAME DEPS...): the static library tavo_NAME from every source in
# src/NAME (except the program's main.cpp), linked to the layers below it.
# A layer with no sources yet is an interface library, so the build stays
# whole while subsystems are being filled in.
function(tavo_layer name)
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${name}/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "/src/app/main\\.cpp$")
  set(_lib tavo_${name})
  if(_srcs)
    add_library(${_lib} STATIC ${_srcs})
    target_include_directories(${_lib} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${_lib} PUBLIC ${ARGN})
  else()
    add_library(${_lib} INTERFACE)
    target_include_directories(${_lib} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${_lib} INTERFACE ${ARGN})
  endif()
  if(EXISTS "${CMAKE_SOURCE_DIR}/src/${name}/layer.cmake")
    include("${CMAKE_SOURCE_DIR}/src/${name}/layer.cmake")
  endif()
endfunction()
