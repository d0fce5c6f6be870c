# The block reader of the data layer runs its passes on worker threads.
find_package(Threads REQUIRED)
target_link_libraries(${_lib} PUBLIC Threads::Threads)
