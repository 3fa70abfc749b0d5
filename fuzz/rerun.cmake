# A target's seeds run twice in one machine root, as libFuzzer's fork mode
# starts each child in the root the children before it left: the second run
# must find what the first made and fuzz on.
#   cmake -DTARGET=<binary> -DSEEDS=<folder> -DROOT=<folder> -P rerun.cmake
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT})
foreach(run first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZOLP_WINROOT=${ROOT} ${TARGET} ${SEEDS}
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${run} run in ${ROOT} ended with ${code}")
  endif()
endforeach()
file(REMOVE_RECURSE ${ROOT})
