# A driver library exports only the entry points its definition file names,
# as a library of the system it is written for exports only what its module
# definition lists: the common library linked into it, and its own inner
# routines, stay inside. The definition file holds one name a line (# starts
# a comment); the link takes it as a version script that keeps every other
# symbol local.
# The names of a definition file, one a line, '#' starting a comment.
function(zolp_read_export_names definition outVar)
  file(STRINGS ${definition} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      list(APPEND names ${line})
    endif()
  endforeach()
  set(${outVar} ${names} PARENT_SCOPE)
endfunction()

function(zolp_export_only target definition)
  zolp_read_export_names(${definition} names)
  list(JOIN names ";\n    " names)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.version)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n    ${names};\n  local: *;\n};\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition})
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
