# What `cmake --install` puts where: the program in bin/, the platform layer and
# the format libraries in lib/mirovane/ (the program finds both there through
# paths relative to itself, so the installed tree may move), the demo pictures
# in share/mirovane/, and what the desktop and the screen-saver daemons look for:
# the manual page, the desktop entries, the icon theme's images and the
# XScreenSaver hack description. The build tree keeps its own layout.
set(MIROVANE_INSTALL_BINDIR bin)
set(MIROVANE_INSTALL_LIBDIR lib/mirovane)
set(MIROVANE_INSTALL_DATADIR share/mirovane)

# The way from the installed program to its libraries, for the run path and for
# LoadLibrary's bare names.
file(RELATIVE_PATH MIROVANE_LIBDIR_FROM_BINDIR
  /prefix/${MIROVANE_INSTALL_BINDIR} /prefix/${MIROVANE_INSTALL_LIBDIR})
set_target_properties(mirovane PROPERTIES INSTALL_RPATH "$ORIGIN/${MIROVANE_LIBDIR_FROM_BINDIR}")
target_compile_definitions(mirovane_platform PRIVATE
  MIROVANE_INSTALLED_LIBRARY_DIR="${MIROVANE_LIBDIR_FROM_BINDIR}")

install(TARGETS mirovane RUNTIME DESTINATION ${MIROVANE_INSTALL_BINDIR})
install(TARGETS mirovane_platform LIBRARY DESTINATION ${MIROVANE_INSTALL_LIBDIR})
if(MIROVANE_FORMAT_TARGETS)
  install(TARGETS ${MIROVANE_FORMAT_TARGETS} LIBRARY DESTINATION ${MIROVANE_INSTALL_LIBDIR})
endif()
# xsecurelock runs a saver module by its path, with no arguments.
file(RELATIVE_PATH MIROVANE_BINDIR_FROM_LIBDIR
  /prefix/${MIROVANE_INSTALL_LIBDIR} /prefix/${MIROVANE_INSTALL_BINDIR})
set(MIROVANE_SAVER_MODULE ${CMAKE_INSTALL_PREFIX}/${MIROVANE_INSTALL_LIBDIR}/saver_mirovane)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/saver_mirovane.in ${CMAKE_BINARY_DIR}/saver_mirovane @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/saver_mirovane DESTINATION ${MIROVANE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION ${MIROVANE_INSTALL_DATADIR}/demo)

install(FILES ${CMAKE_BINARY_DIR}/mirovane.6 DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/mirovane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/screensavers/mirovane.desktop
        DESTINATION share/applications/screensavers)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/desktop/hicolor/ DESTINATION share/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/mirovane.xml DESTINATION share/xscreensaver/config)
