# The library that the library tests load: built beside the test program (where a
# bare name is looked up) under an upper-case, Windows-style name.
add_library(kprobe16 SHARED ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/kprobe.cpp)
target_link_libraries(kprobe16 PRIVATE mirovane_platform)
set_target_properties(kprobe16 PROPERTIES PREFIX "" OUTPUT_NAME "KPROBE16" SUFFIX ".DLL"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(test_platform kprobe16)
