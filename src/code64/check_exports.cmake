# Checks that a built driver library exports exactly the names of its
# definition file: none missing (a caller could not find it) and none more
# (the common library's code leaking out of the library).
# cmake -DLIBRARY=... -DDEFINITION=... -DNM=... -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list the exports of ${LIBRARY}")
endif()
string(REPLACE "\n" ";" listing "${listing}")
set(exported "")
foreach(line IN LISTS listing)
  # "address type name"; the linker's own section markers are no exports.
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/exports.cmake)
zolp_read_export_names(${DEFINITION} named)
set(extra ${exported})
list(REMOVE_ITEM extra ${named})
set(missing ${named})
list(REMOVE_ITEM missing ${exported})
if(extra OR missing)
  list(LENGTH extra extraCount)
  list(SUBLIST extra 0 20 extraShown)
  message(FATAL_ERROR "${LIBRARY}: exported but not in ${DEFINITION} (${extraCount}): ${extraShown}\n"
    "named in ${DEFINITION} but not exported: ${missing}")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY} exports its ${count} entry points and nothing else")
