# Input pages of the side-by-side benchmark, written with the tests' raster writer.
zilt_require_targets(bench/make_raster.cmake zilt_testsupport)
add_executable(zilt_bench_make_raster ${CMAKE_CURRENT_LIST_DIR}/make_raster.cpp)
target_link_libraries(zilt_bench_make_raster PRIVATE zilt_testsupport)

# Runs one filter job and reports its wall and CPU time and peak memory.
add_executable(zilt_bench_run ${CMAKE_CURRENT_LIST_DIR}/run.cpp)
