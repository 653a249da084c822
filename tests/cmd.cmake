# Tests of zilt-cmd: the real binary run as a subprocess, its command bytes
# and errors, and its status and version queries against a fake printer on
# a pseudo-terminal.
find_package(Threads REQUIRED)
set(ZILT_CMD_TESTS output_test.cpp query_test.cpp run_cmd.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/cmd "*.cpp" ${ZILT_CMD_TESTS})
list(TRANSFORM ZILT_CMD_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/cmd/)
add_executable(zilt_cmd_tests ${ZILT_CMD_TESTS})
target_link_libraries(zilt_cmd_tests PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(zilt_cmd_tests PRIVATE ZILT_CMD_PATH="$<TARGET_FILE:zilt-cmd>")
add_dependencies(zilt_cmd_tests zilt-cmd)
gtest_discover_tests(zilt_cmd_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
