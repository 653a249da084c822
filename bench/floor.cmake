# The floor of the receipt benchmark: read a raster stream and write its pixels.
add_executable(zilt_bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor.cpp)
target_link_libraries(zilt_bench_floor PRIVATE Zilt::cups)
# The limit: the same raster read in large reads, the filter's own printer
# stream and trace written in 64 KiB blocks, nothing computed; it starts as
# the filter does (libcups and libc only, nothing to search for).
add_executable(zilt_bench_limit ${CMAKE_CURRENT_LIST_DIR}/limit.cpp)
target_link_libraries(zilt_bench_limit PRIVATE Zilt::cups)
target_link_options(zilt_bench_limit PRIVATE -Wl,--as-needed)
if(NOT ZILT_SANITIZE AND NOT ZILT_SANITIZE_THREAD)
  target_link_options(zilt_bench_limit PRIVATE -static-libstdc++ -static-libgcc)
endif()
