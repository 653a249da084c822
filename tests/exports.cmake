# Checks of the library's public interface as a whole:
# - the command builders the public headers declare, listed for the property
#   test, which must cover every one of them;
# - the dynamic symbols of libzilt.so, which must be exactly the ZILT_API
#   names of the public headers.
include(${CMAKE_CURRENT_LIST_DIR}/cmake/public_api.cmake)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZILT_PUBLIC_HEADERS})
zilt_public_api("${ZILT_PUBLIC_HEADERS}" ZILT_PUBLIC_NAMES ZILT_PUBLIC_BUILDERS)

list(TRANSFORM ZILT_PUBLIC_BUILDERS REPLACE "(.+)" "\"\\1\"," OUTPUT_VARIABLE builder_lines)
list(JOIN builder_lines "\n" builder_lines)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/zilt_builders.inc CONTENT "${builder_lines}\n")
target_include_directories(zilt_sdk_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)

# The header list travels to the check as one argument.
string(REPLACE ";" "," ZILT_PUBLIC_HEADERS_ARG "${ZILT_PUBLIC_HEADERS}")
find_program(ZILT_NM NAMES ${CMAKE_NM} nm REQUIRED)
add_test(NAME libzilt_exports
  COMMAND ${CMAKE_COMMAND} -DNM=${ZILT_NM} -DLIBRARY=$<TARGET_FILE:zilt> "-DHEADERS=${ZILT_PUBLIC_HEADERS_ARG}"
          -P ${CMAKE_CURRENT_LIST_DIR}/cmake/check_exports.cmake)
