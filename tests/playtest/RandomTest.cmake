# Random play-testing: tarvel-cli randomtest as a real process, and its window.
tarvel_gtest(randomtest_cli_tests ${CMAKE_CURRENT_LIST_DIR}/test_randomtest_cli.cpp)
target_include_directories(randomtest_cli_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../support ${CMAKE_CURRENT_LIST_DIR}/../cli)
add_dependencies(randomtest_cli_tests tarvel-cli)
target_compile_definitions(randomtest_cli_tests PRIVATE TARVEL_CLI="$<TARGET_FILE:tarvel-cli>")
tarvel_qtest(randomtest_window_tests ${CMAKE_CURRENT_LIST_DIR}/test_randomtest_window.cpp)
target_include_directories(randomtest_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
