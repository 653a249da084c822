# PPDs for every model of the catalogue: zilt_drv writes the PPD compiler
# source from the library's model table, ppdc compiles it into build/ppd.
find_program(ZILT_PPDC ppdc REQUIRED)

add_executable(zilt_drv ${CMAKE_CURRENT_SOURCE_DIR}/zilt_drv.cpp)
target_include_directories(zilt_drv PRIVATE ${PROJECT_SOURCE_DIR}/sdk ${PROJECT_SOURCE_DIR}/include)

set(ZILT_DRV ${CMAKE_CURRENT_BINARY_DIR}/zilt.drv)
set(ZILT_PPD_STAMP ${CMAKE_CURRENT_BINARY_DIR}/ppd.stamp)
add_custom_command(
  OUTPUT ${ZILT_DRV} ${ZILT_PPD_STAMP}
  COMMAND zilt_drv ${ZILT_DRV}
  COMMAND ${ZILT_PPDC} -d ${CMAKE_CURRENT_BINARY_DIR} ${ZILT_DRV}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZILT_PPD_STAMP}
  DEPENDS zilt_drv
  COMMENT "Compiling the model PPDs"
  VERBATIM)
add_custom_target(zilt_ppds ALL DEPENDS ${ZILT_PPD_STAMP})

install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/ DESTINATION share/ppd/zilt
  FILES_MATCHING PATTERN "*.ppd" PATTERN "CMakeFiles" EXCLUDE)
