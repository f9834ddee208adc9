# The show tests read their pictures through the real format libraries, which
# must be built beside the test program.
if(MIROVANE_FORMAT_TARGETS)
  add_dependencies(test_${dir} ${MIROVANE_FORMAT_TARGETS})
endif()

# A library with only the plain entry, which always reads the whole picture: the
# show's own cut and its fall-back are tested through it.
add_library(wholelib16 MODULE ${CMAKE_CURRENT_SOURCE_DIR}/show/plain/whole_only.cpp
  $<TARGET_OBJECTS:mirovane_format_reader>)
set_target_properties(wholelib16 PROPERTIES PREFIX "" OUTPUT_NAME "WHOLELIB16" SUFFIX ".DLL"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(wholelib16 PRIVATE mirovane_platform PkgConfig::SDL2_IMAGE PkgConfig::SDL2 PkgConfig::LIBJPEG PkgConfig::LIBPNG ZLIB::ZLIB)
add_dependencies(test_${dir} wholelib16)
