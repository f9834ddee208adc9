# The program's option reader lives beside main, outside the system's library.
target_link_libraries(test_app PRIVATE mirovane_options)
