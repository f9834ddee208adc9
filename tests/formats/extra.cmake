# The format library tests open the libraries from the build tree: build them first.
add_dependencies(test_${dir} ${MIROVANE_FORMAT_TARGETS})
# The JPEG tests write their pictures with libjpeg.
target_link_libraries(test_${dir} PRIVATE PkgConfig::LIBJPEG)
# The hostile picture tests mend PNG checksums with zlib.
target_link_libraries(test_${dir} PRIVATE ZLIB::ZLIB)
