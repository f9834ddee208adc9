# The show tests read their pictures through the real format libraries, which
# must be built beside the test program.
if(MIROVANE_FORMAT_TARGETS)
  add_dependencies(test_${dir} ${MIROVANE_FORMAT_TARGETS})
endif()
