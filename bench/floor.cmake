# The floor of the receipt benchmark: read a raster stream and write its pixels.
add_executable(zilt_bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor.cpp)
target_link_libraries(zilt_bench_floor PRIVATE Zilt::cups)
