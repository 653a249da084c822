# Tests of the printer-stream decoder and zilt-render.
set(ZILT_RENDER_TESTS builders_listed_test.cpp decode_test.cpp families_test.cpp golden_test.cpp readme_test.cpp
  roundtrip_test.cpp streams.cpp symbols_test.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/render "*.cpp" ${ZILT_RENDER_TESTS})
list(TRANSFORM ZILT_RENDER_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/render/)
add_executable(zilt_render_tests ${ZILT_RENDER_TESTS})
# Pictures of bar codes and symbols are read back with zbar, PDF417 with ZXing.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
target_link_libraries(zilt_render_tests PRIVATE zilt_decode zilt_testsupport zilt GTest::gtest GTest::gtest_main
  PkgConfig::ZBAR PkgConfig::ZXING)
target_include_directories(zilt_render_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/sdk)
target_compile_definitions(zilt_render_tests PRIVATE ZILT_RENDER_PATH="$<TARGET_FILE:zilt-render>" ZILT_CMD_PATH="$<TARGET_FILE:zilt-cmd>")
add_dependencies(zilt_render_tests zilt-render zilt-cmd rastertozilt)
# Round trips run the filter, whose trace path is fixed.
gtest_discover_tests(zilt_render_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 300)
