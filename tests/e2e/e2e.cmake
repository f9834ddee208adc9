# End-to-end tests: scripts that run the program itself, headless and on a real
# (virtual) display. A script exits with 77 when a tool it needs is missing.
foreach(script headless_frames sdl_show sdl_password clear_failures)
  add_test(NAME e2e_${script} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.sh $<TARGET_FILE:mirovane>)
  set_tests_properties(e2e_${script} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
# These two install the build first, so they take the build tree itself.
foreach(script install daemons)
  add_test(NAME e2e_${script} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e_${script} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endforeach()
# The password prompt again under a window manager from Debian.
add_test(NAME e2e_sdl_password_openbox
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sdl_password.sh $<TARGET_FILE:mirovane> openbox)
set_tests_properties(e2e_sdl_password_openbox PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

add_test(NAME e2e_tests_clean_up COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/tests_clean_up.sh
  $<TARGET_FILE:test_platform>)
set_tests_properties(e2e_tests_clean_up PROPERTIES TIMEOUT 120)
