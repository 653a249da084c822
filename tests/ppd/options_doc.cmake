# docs/options.md must be what zilt_options_md writes from the option table.
#   cmake -DGENERATOR=... -DDOC=docs/options.md -DOUT=... -P options_doc.cmake
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${rc})")
endif()
file(READ ${OUT} generated)
file(READ ${DOC} committed)
if(NOT generated STREQUAL committed)
  execute_process(COMMAND diff -u ${DOC} ${OUT} OUTPUT_VARIABLE d)
  message(FATAL_ERROR "docs/options.md differs from the option table; run `cmake --build build --target options_doc`:\n${d}")
endif()
