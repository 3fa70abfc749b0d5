# A driver library exports only the entry points its definition file names,
# as a library of the system it is written for exports only what its module
# definition lists: the common library linked into it, and its own inner
# routines, stay inside. The definition file holds one name a line (# starts
# a comment); the link takes it as a version script that keeps every other
# symbol local.
function(zolp_export_only target definition)
  file(STRINGS ${definition} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      string(APPEND names "    ${line};\n")
    endif()
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.version)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n${names}  local: *;\n};\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition})
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
