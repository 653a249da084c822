# Run cupstestppd over every generated PPD; any FAIL fails the test.
# The filter named by the PPDs is staged in a private root so that the
# check of its cupsFilter line finds the built program.
#   cmake -DPPD_DIR=... -DFILTER=... -DROOT=... -DCUPSTESTPPD=... -P cupstestppd.cmake
file(GLOB ppds ${PPD_DIR}/*.ppd)
list(LENGTH ppds count)
if(count EQUAL 0)
  message(FATAL_ERROR "no PPD files in ${PPD_DIR}")
endif()
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/usr/lib/cups/filter)
file(CREATE_LINK ${FILTER} ${ROOT}/usr/lib/cups/filter/rastertozilt SYMBOLIC)
# cupstestppd wants filters owned by root; a build by another user can
# only have the filter's presence skipped.
set(ignore)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  set(ignore -I filters)
  message(STATUS "not root: cupstestppd skips the filter checks")
endif()
execute_process(COMMAND ${CUPSTESTPPD} ${ignore} -R ${ROOT} ${ppds}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cupstestppd failed (${rc}):\n${out}${err}")
endif()
string(REGEX MATCHALL ": PASS" passed "${out}")
list(LENGTH passed npass)
if(NOT npass EQUAL count)
  message(FATAL_ERROR "cupstestppd passed ${npass} of ${count} PPDs:\n${out}${err}")
endif()
message(STATUS "cupstestppd: ${npass} PPDs pass")
