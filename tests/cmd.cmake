# Tests of zilt-cmd: the real binary run as a subprocess, its command bytes
# and errors, and its status and version queries against a fake printer on
# a pseudo-terminal.
file(GLOB ZILT_CMD_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmd/*.cpp)
if(ZILT_CMD_TESTS AND TARGET zilt-cmd)
  find_package(Threads REQUIRED)
  add_executable(zilt_cmd_tests ${ZILT_CMD_TESTS})
  target_link_libraries(zilt_cmd_tests PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(zilt_cmd_tests PRIVATE ZILT_CMD_PATH="$<TARGET_FILE:zilt-cmd>")
  add_dependencies(zilt_cmd_tests zilt-cmd)
  gtest_discover_tests(zilt_cmd_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endif()
