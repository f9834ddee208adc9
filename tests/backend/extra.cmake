# The backend tests run windows through the window manager tests' fixture.
target_sources(test_${dir} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/user/user_fixture.cpp)
