# Google Benchmark timings of the filter's hot paths: the filter's modules
# (all but its entry) are built into the benchmark program itself.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB ZILT_MICRO_FILTER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/filter/*.cpp)
  list(FILTER ZILT_MICRO_FILTER_SOURCES EXCLUDE REGEX "/rastertozilt\\.cpp$")
  add_executable(zilt_bench_micro ${CMAKE_CURRENT_LIST_DIR}/micro.cpp ${ZILT_MICRO_FILTER_SOURCES})
  target_include_directories(zilt_bench_micro PRIVATE ${PROJECT_SOURCE_DIR}/filter)
  target_compile_definitions(zilt_bench_micro PRIVATE ZILT_TRACE_PATH="${ZILT_TRACE_PATH}"
    ZILT_BENCH_PPD_DIR="${PROJECT_BINARY_DIR}/ppd")
  target_link_libraries(zilt_bench_micro PRIVATE zilt Zilt::cups benchmark::benchmark)
  if(TARGET zilt_ppds)
    add_dependencies(zilt_bench_micro zilt_ppds)
  endif()
endif()
