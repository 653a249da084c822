# zilt-printer-app as a server child on a private port, printed to through
# IPP (ipptool, CUPS's lp) and its web pages, onto a fake network printer.
set(ZILT_APP_TEST_SOURCES app_harness.cpp app_test.cpp cups_test.cpp web_test.cpp webdriver.cpp)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR}/app "*.cpp" ${ZILT_APP_TEST_SOURCES} models_test.cpp)

# The app's driver table on its own, with the app's source.
add_executable(zilt_app_models_tests ${CMAKE_CURRENT_SOURCE_DIR}/app/models_test.cpp ${PROJECT_SOURCE_DIR}/app/models.cpp)
target_include_directories(zilt_app_models_tests PRIVATE ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(zilt_app_models_tests PRIVATE zilt_engine zilt GTest::gtest GTest::gtest_main)
gtest_discover_tests(zilt_app_models_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

list(TRANSFORM ZILT_APP_TEST_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/app/)
# The CUPS suite's harness: child processes, documents, a private cupsd.
add_executable(zilt_app_tests ${ZILT_APP_TEST_SOURCES}
  ${CMAKE_CURRENT_SOURCE_DIR}/cups/cups_harness.cpp ${CMAKE_CURRENT_SOURCE_DIR}/cups/scheduler.cpp)
target_include_directories(zilt_app_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app ${CMAKE_CURRENT_SOURCE_DIR}/cups)
target_link_libraries(zilt_app_tests PRIVATE zilt_decode zilt_testsupport zilt Zilt::cups GTest::gtest GTest::gtest_main)
target_compile_definitions(zilt_app_tests PRIVATE
  ZILT_APP="$<TARGET_FILE:zilt-printer-app>" ZILT_FILTER="$<TARGET_FILE:rastertozilt>"
  ZILT_PPD_DIR="${PROJECT_BINARY_DIR}/ppd")
# The PPDs tell the decoder the printer's model.
add_dependencies(zilt_app_tests zilt-printer-app rastertozilt zilt_ppds)
# Each test has its own app, port, state folder and printer, so they run
# beside each other and beside the other suites (the app's engine keeps no
# trace file).
gtest_discover_tests(zilt_app_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  PROPERTIES TIMEOUT 300
  ENVIRONMENT "PATH=/usr/sbin:/usr/bin:/sbin:/bin:$ENV{PATH}")

# The app's Debian package with the driver's, installed with dpkg and printed
# with. It changes the machine, so it runs alone; sanitizer builds are not packaged.
if(NOT ZILT_SANITIZE)
  add_test(NAME app_deb_install
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/deb.sh ${PROJECT_BINARY_DIR} $<TARGET_FILE:zilt_app_tests>)
  set_tests_properties(app_deb_install PROPERTIES RUN_SERIAL TRUE TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS machine
    ENVIRONMENT "PATH=/usr/sbin:/usr/bin:/sbin:/bin:$ENV{PATH}")
endif()
