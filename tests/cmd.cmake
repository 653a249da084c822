# Tests of the tools: zilt-cmd as a subprocess, its command bytes and errors,
# its pictures read back, its status and version queries against a fake
# printer on a pseudo-terminal and on a loopback port; the command lines of
# zilt-render and zilt-sample-raster.
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
set(ZILT_CMD_TESTS image_test.cpp network_test.cpp output_test.cpp query_test.cpp run_cmd.cpp tools_test.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/cmd "*.cpp" ${ZILT_CMD_TESTS})
list(TRANSFORM ZILT_CMD_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/cmd/)
add_executable(zilt_cmd_tests ${ZILT_CMD_TESTS})
# The streams zilt-cmd writes are read back with the decoder of zilt-render.
target_link_libraries(zilt_cmd_tests PRIVATE zilt_decode zilt_testsupport PNG::PNG GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(zilt_cmd_tests PRIVATE ZILT_CMD_PATH="$<TARGET_FILE:zilt-cmd>"
  ZILT_RENDER_PATH="$<TARGET_FILE:zilt-render>" ZILT_SAMPLE_PATH="$<TARGET_FILE:zilt-sample-raster>")
add_dependencies(zilt_cmd_tests zilt-cmd zilt-render zilt-sample-raster)
gtest_discover_tests(zilt_cmd_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
