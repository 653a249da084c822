# PPDs for every model of the catalogue: zilt_drv writes the PPD compiler
# source from the library's model table and the filter's option table, ppdc
# compiles it, and zilt_drv puts the PPDs under their file names in build/ppd
# (ppdc names them after their 8.3 PCFileName). zilt_options_md writes the
# option docs from the same table.
find_program(ZILT_PPDC ppdc REQUIRED)
zilt_check_listed(${CMAKE_CURRENT_SOURCE_DIR} "*.cpp" zilt_drv.cpp zilt_options_md.cpp)

add_executable(zilt_drv ${CMAKE_CURRENT_SOURCE_DIR}/zilt_drv.cpp)
target_include_directories(zilt_drv PRIVATE ${PROJECT_SOURCE_DIR}/sdk ${PROJECT_SOURCE_DIR}/filter ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(zilt_drv PRIVATE zilt)

set(ZILT_DRV ${CMAKE_CURRENT_BINARY_DIR}/zilt.drv)
set(ZILT_PPD_NAMES ${CMAKE_CURRENT_BINARY_DIR}/ppd-names.txt)
set(ZILT_PPD_COMPILED ${CMAKE_CURRENT_BINARY_DIR}/compiled)
set(ZILT_PPD_STAMP ${CMAKE_CURRENT_BINARY_DIR}/ppd.stamp)
add_custom_command(
  OUTPUT ${ZILT_DRV} ${ZILT_PPD_STAMP}
  COMMAND zilt_drv ${ZILT_DRV} ${ZILT_PPD_NAMES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZILT_PPD_COMPILED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZILT_PPD_COMPILED}
  COMMAND ${ZILT_PPDC} -d ${ZILT_PPD_COMPILED} ${ZILT_DRV}
  COMMAND zilt_drv --place ${ZILT_PPD_NAMES} ${ZILT_PPD_COMPILED} ${CMAKE_CURRENT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZILT_PPD_STAMP}
  DEPENDS zilt_drv
  COMMENT "Compiling the model PPDs"
  VERBATIM)
add_custom_target(zilt_ppds ALL DEPENDS ${ZILT_PPD_STAMP})

install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/ DESTINATION share/ppd/zilt
  FILES_MATCHING PATTERN "*.ppd" PATTERN "CMakeFiles" EXCLUDE PATTERN "compiled" EXCLUDE)

# docs/options.md: `cmake --build build --target options_doc` rewrites it in
# the source tree; the test docs_options_current fails while it differs.
add_executable(zilt_options_md ${CMAKE_CURRENT_SOURCE_DIR}/zilt_options_md.cpp)
target_include_directories(zilt_options_md PRIVATE ${PROJECT_SOURCE_DIR}/filter ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(zilt_options_md PRIVATE zilt)
add_custom_target(options_doc
  COMMAND zilt_options_md ${PROJECT_SOURCE_DIR}/docs/options.md
  DEPENDS zilt_options_md
  COMMENT "Writing docs/options.md from the option table"
  VERBATIM)
