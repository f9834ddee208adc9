# The effect tests run whole showings through the show window of the show tests,
# with pictures read by the real format libraries.
target_sources(test_${dir} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/show/show_fixture.cpp)
if(MIROVANE_FORMAT_TARGETS)
  add_dependencies(test_${dir} ${MIROVANE_FORMAT_TARGETS})
endif()
