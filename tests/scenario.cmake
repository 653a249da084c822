# Receipts and labels from real documents: PDFs, text and PNG made at test
# time with ghostscript, printed through CUPS's own filters and a private
# cupsd, the paper measured on the decoder's pictures.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZILT_SCENARIO_ZBAR REQUIRED IMPORTED_TARGET zbar)
find_path(ZILT_ZINT_INCLUDE zint.h)
find_library(ZILT_ZINT_LIBRARY zint)
if(NOT ZILT_ZINT_INCLUDE OR NOT ZILT_ZINT_LIBRARY)
  message(FATAL_ERROR "libzint not found: run scripts/install-deps.sh (libzint-dev)")
endif()
set(ZILT_SCENARIO_TESTS scenario_test.cpp documents.cpp paper.cpp label_scenario_test.cpp labels.cpp printing.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/scenario "*.cpp" ${ZILT_SCENARIO_TESTS})
list(TRANSFORM ZILT_SCENARIO_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/scenario/)
add_executable(zilt_scenario_tests ${ZILT_SCENARIO_TESTS}
  ${CMAKE_CURRENT_SOURCE_DIR}/cups/cups_harness.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cups/scheduler.cpp)
target_include_directories(zilt_scenario_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario ${CMAKE_CURRENT_SOURCE_DIR}/cups ${ZILT_ZINT_INCLUDE})
target_link_libraries(zilt_scenario_tests PRIVATE
  zilt_decode zilt_testsupport zilt Zilt::cups ${ZILT_ZINT_LIBRARY} PkgConfig::ZILT_SCENARIO_ZBAR GTest::gtest GTest::gtest_main)
target_compile_definitions(zilt_scenario_tests PRIVATE
  ZILT_FILTER="$<TARGET_FILE:rastertozilt>" ZILT_PPD_DIR="${PROJECT_BINARY_DIR}/ppd")
add_dependencies(zilt_scenario_tests rastertozilt zilt_ppds)
# The filter writes its trace at one fixed path: never beside the other filter suites.
gtest_discover_tests(zilt_scenario_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 120
  ENVIRONMENT "PATH=/usr/sbin:/usr/bin:/sbin:/bin:$ENV{PATH}")
