# Google Benchmark timings of the filter's hot paths, on the filter's engine.
find_package(benchmark REQUIRED)
add_executable(zilt_bench_micro ${CMAKE_CURRENT_LIST_DIR}/micro.cpp)
target_compile_definitions(zilt_bench_micro PRIVATE ZILT_BENCH_PPD_DIR="${PROJECT_BINARY_DIR}/ppd")
target_link_libraries(zilt_bench_micro PRIVATE zilt_engine benchmark::benchmark)
add_dependencies(zilt_bench_micro zilt_ppds)
