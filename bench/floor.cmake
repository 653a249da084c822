# The floor of the receipt benchmark: read a raster stream and write its pixels.
add_executable(zilt_bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor.cpp)
target_link_libraries(zilt_bench_floor PRIVATE Zilt::cups)
# The limit: the same raster read in large reads, the filter's own printer
# stream and trace written in 64 KiB blocks, nothing computed.
add_executable(zilt_bench_limit ${CMAKE_CURRENT_LIST_DIR}/limit.cpp)
target_link_libraries(zilt_bench_limit PRIVATE Zilt::cups)
