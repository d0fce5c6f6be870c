# Test-only programs of the table data suite: the generator of the sample
# tables in samples/, and a test that the committed samples are what it makes.
add_executable(tavo_mksamples "${CMAKE_CURRENT_SOURCE_DIR}/data/tools/mksamples.cpp")
target_link_libraries(tavo_mksamples PRIVATE tavo_testsupport)
add_test(NAME data_samples_current
         COMMAND tavo_mksamples --check "${CMAKE_SOURCE_DIR}/samples")
set_tests_properties(data_samples_current PROPERTIES LABELS data)
