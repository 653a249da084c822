# Printing through the system's CUPS: documents through cupsfilter, and a
# private live scheduler with a queue of ours.
set(ZILT_CUPS_TEST_SOURCES cups_harness.cpp cupsfilter_test.cpp load_test.cpp scheduler.cpp scheduler_test.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/cups "*.cpp" ${ZILT_CUPS_TEST_SOURCES})
list(TRANSFORM ZILT_CUPS_TEST_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/cups/)
add_executable(zilt_cups_tests ${ZILT_CUPS_TEST_SOURCES})
target_include_directories(zilt_cups_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/cups)
target_link_libraries(zilt_cups_tests PRIVATE zilt_decode zilt_testsupport zilt Zilt::cups GTest::gtest GTest::gtest_main)
target_compile_definitions(zilt_cups_tests PRIVATE
  ZILT_FILTER="$<TARGET_FILE:rastertozilt>" ZILT_PPD_DIR="${PROJECT_BINARY_DIR}/ppd")
add_dependencies(zilt_cups_tests rastertozilt zilt_ppds)
# The filter writes its trace at one fixed path: never beside the other filter suites.
gtest_discover_tests(zilt_cups_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 120
  ENVIRONMENT "PATH=/usr/sbin:/usr/bin:/sbin:/bin:$ENV{PATH}")

# The .deb of this build installed with dpkg, printed with, and removed. It
# changes the machine, so it runs alone; sanitizer builds are not packaged.
if(NOT ZILT_SANITIZE)
  add_test(NAME cups_deb_install
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cups/deb.sh ${PROJECT_BINARY_DIR} $<TARGET_FILE:zilt_cups_tests>)
  set_tests_properties(cups_deb_install PROPERTIES RUN_SERIAL TRUE TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS machine
    ENVIRONMENT "PATH=/usr/sbin:/usr/bin:/sbin:/bin:$ENV{PATH}")
endif()

add_test(NAME cups_install_layout COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cups/install.sh ${PROJECT_BINARY_DIR})
