# Build lists name their files. zilt_check_listed(<folder> <pattern> <file>...)
# makes the configure step fail when a file of the folder that matches the
# pattern is not in the list, so a new source or test file is never left out
# of the build without anyone noticing (a listed file that is missing fails
# the configure step by itself).
function(zilt_check_listed folder pattern)
  file(GLOB present RELATIVE ${folder} ${folder}/${pattern})
  set(unlisted ${present})
  if(ARGN)
    list(REMOVE_ITEM unlisted ${ARGN})
  endif()
  if(unlisted)
    list(JOIN unlisted ", " names)
    message(FATAL_ERROR "${folder}: ${names} not in the build list of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endfunction()

# zilt_require_targets(<what> <target>...): a part of the build that needs
# these targets fails the configure step when one is missing (renamed or
# dropped) instead of leaving itself out.
function(zilt_require_targets what)
  foreach(t ${ARGN})
    if(NOT TARGET ${t})
      message(FATAL_ERROR "${what} needs the target ${t}, which this build does not define")
    endif()
  endforeach()
endfunction()
