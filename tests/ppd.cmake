# PPD checks: cupstestppd over every generated PPD, and the PPDs read back
# with libcups against the model catalogue.
find_program(ZILT_CUPSTESTPPD cupstestppd REQUIRED)
add_test(NAME ppd_cupstestppd
  COMMAND ${CMAKE_COMMAND} -DPPD_DIR=${PROJECT_BINARY_DIR}/ppd -DFILTER=$<TARGET_FILE:rastertozilt>
          -DROOT=${CMAKE_CURRENT_BINARY_DIR}/ppd-root -DCUPSTESTPPD=${ZILT_CUPSTESTPPD}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ppd/cupstestppd.cmake)

set(ZILT_PPD_TESTS ppd_test.cpp ppd_filter_test.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/ppd "*.cpp" ${ZILT_PPD_TESTS})
list(TRANSFORM ZILT_PPD_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ppd/)
add_executable(zilt_ppd_tests ${ZILT_PPD_TESTS})
target_link_libraries(zilt_ppd_tests PRIVATE zilt Zilt::cups GTest::gtest GTest::gtest_main)
target_compile_definitions(zilt_ppd_tests PRIVATE ZILT_PPD_DIR="${PROJECT_BINARY_DIR}/ppd"
  ZILT_FILTER="$<TARGET_FILE:rastertozilt>")
add_dependencies(zilt_ppd_tests zilt_ppds rastertozilt)
# The filter writes its trace at one fixed path: never beside the filter suite.
gtest_discover_tests(zilt_ppd_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 120)
