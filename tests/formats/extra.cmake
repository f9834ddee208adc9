# The format library tests open the libraries from the build tree: build them first.
add_dependencies(test_${dir} ${MIROVANE_FORMAT_TARGETS})
