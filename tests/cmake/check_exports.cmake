# cmake -DNM=nm -DLIBRARY=libzilt.so -DHEADERS=a.h,b.h,... -P check_exports.cmake
#
# The dynamic symbols libzilt.so defines must be exactly the ZILT_API names of
# the public headers: every declared function and variable is exported, and
# nothing else leaves the library (no private helper, no C++ symbol).
cmake_minimum_required(VERSION 3.18)
include(${CMAKE_CURRENT_LIST_DIR}/public_api.cmake)

string(REPLACE "," ";" HEADERS "${HEADERS}")
zilt_public_api("${HEADERS}" declared builders)
list(LENGTH declared declared_count)
if(declared_count EQUAL 0)
  message(FATAL_ERROR "no ZILT_API declarations found in the public headers")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported "")
foreach(line ${lines})
  # "<address> <type> <name>", the name possibly with a version suffix.
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
# AddressSanitizer builds add an ODR indicator for each exported variable.
foreach(name ${extra})
  if(name MATCHES "^__odr_asan[._](.+)$" AND CMAKE_MATCH_1 IN_LIST declared)
    list(REMOVE_ITEM extra ${name})
  endif()
endforeach()

foreach(name ${missing})
  message("declared in a public header but not exported: ${name}")
endforeach()
foreach(name ${extra})
  message("exported but not declared ZILT_API in a public header: ${name}")
endforeach()
list(LENGTH exported exported_count)
list(LENGTH missing missing_count)
list(LENGTH extra extra_count)
message("${declared_count} declared, ${exported_count} exported, ${missing_count} missing, ${extra_count} undeclared")
if(missing OR extra)
  message(FATAL_ERROR "exported symbols of ${LIBRARY} differ from the public headers")
endif()
