# Tests of the printer-stream decoder and zilt-render.
file(GLOB ZILT_RENDER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/render/*.cpp)
if(ZILT_RENDER_TESTS AND TARGET zilt_decode)
  add_executable(zilt_render_tests ${ZILT_RENDER_TESTS})
  target_link_libraries(zilt_render_tests PRIVATE zilt_decode zilt GTest::gtest GTest::gtest_main)
  target_include_directories(zilt_render_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/sdk)
  target_compile_definitions(zilt_render_tests PRIVATE
    ZILT_RENDER_PATH="$<TARGET_FILE:zilt-render>")
  if(TARGET zilt_testsupport)
    target_link_libraries(zilt_render_tests PRIVATE zilt_testsupport)
  endif()
  add_dependencies(zilt_render_tests zilt-render)
  if(TARGET rastertozilt)
    add_dependencies(zilt_render_tests rastertozilt)
  endif()
  # Round trips run the filter, whose trace path is fixed.
  gtest_discover_tests(zilt_render_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES RESOURCE_LOCK zilt_trace TIMEOUT 300)
endif()
