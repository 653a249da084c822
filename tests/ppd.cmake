# PPD checks: cupstestppd over every generated PPD, the PPDs read back with
# libcups against the model catalogue and the option table, and every choice
# of every PPD through the filter.
find_program(ZILT_CUPSTESTPPD cupstestppd REQUIRED)
add_test(NAME ppd_cupstestppd
  COMMAND ${CMAKE_COMMAND} -DPPD_DIR=${PROJECT_BINARY_DIR}/ppd -DFILTER=$<TARGET_FILE:rastertozilt>
          -DROOT=${CMAKE_CURRENT_BINARY_DIR}/ppd-root -DCUPSTESTPPD=${ZILT_CUPSTESTPPD}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ppd/cupstestppd.cmake)

set(ZILT_PPD_TESTS ppd_test.cpp ppd_filter_test.cpp)
set(ZILT_PPD_CHOICE_TESTS ppd_choices_test.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/ppd "*.cpp" ${ZILT_PPD_TESTS} ${ZILT_PPD_CHOICE_TESTS})
list(TRANSFORM ZILT_PPD_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ppd/)
list(TRANSFORM ZILT_PPD_CHOICE_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ppd/)
add_executable(zilt_ppd_tests ${ZILT_PPD_TESTS})
target_link_libraries(zilt_ppd_tests PRIVATE zilt_testsupport zilt Zilt::cups GTest::gtest GTest::gtest_main)
target_include_directories(zilt_ppd_tests PRIVATE ${PROJECT_SOURCE_DIR}/filter)
target_compile_definitions(zilt_ppd_tests PRIVATE ZILT_PPD_DIR="${PROJECT_BINARY_DIR}/ppd"
  ZILT_FILTER="$<TARGET_FILE:rastertozilt>")
add_dependencies(zilt_ppd_tests zilt_ppds rastertozilt)
# The filter writes its trace at one fixed path: never beside the filter suite.
gtest_discover_tests(zilt_ppd_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 120)

# Every choice of every shipped PPD changes what the filter sends.
zilt_require_targets("the PPD choice test" zilt_decode zilt_testsupport)
add_executable(zilt_ppd_choice_tests ${ZILT_PPD_CHOICE_TESTS})
target_link_libraries(zilt_ppd_choice_tests PRIVATE zilt zilt_decode zilt_testsupport GTest::gtest GTest::gtest_main)
target_include_directories(zilt_ppd_choice_tests PRIVATE ${PROJECT_SOURCE_DIR}/filter)
target_compile_definitions(zilt_ppd_choice_tests PRIVATE ZILT_PPD_DIR="${PROJECT_BINARY_DIR}/ppd"
  ZILT_FILTER="$<TARGET_FILE:rastertozilt>")
add_dependencies(zilt_ppd_choice_tests zilt_ppds rastertozilt)
gtest_discover_tests(zilt_ppd_choice_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 300)

# The option docs are what the option table says.
add_test(NAME docs_options_current
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:zilt_options_md> -DDOC=${PROJECT_SOURCE_DIR}/docs/options.md
          -DOUT=${CMAKE_CURRENT_BINARY_DIR}/options.md -P ${CMAKE_CURRENT_SOURCE_DIR}/ppd/options_doc.cmake)
