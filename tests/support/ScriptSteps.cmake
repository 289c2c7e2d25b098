# Helpers of the tests that run as CMake scripts (cmake -P): each step stops the test with what
# it ran and what that said.
#
# step(<what> <command>... [FAIL]): runs the command; FAIL expects it to fail. The output is
# left in step_output.
function(step what)
  set(command ${ARGN})
  set(expect_failure OFF)
  if("FAIL" IN_LIST command)
    list(REMOVE_ITEM command FAIL)
    set(expect_failure ON)
  endif()
  execute_process(COMMAND ${command}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect_failure AND result EQUAL 0)
    message(FATAL_ERROR "${what}: succeeded, but must fail\n${command}\n${output}")
  elseif(NOT expect_failure AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what}: failed (${result})\n${command}\n${output}")
  endif()
  message(STATUS "${what}: done")
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_in what text)
  foreach(part ${ARGN})
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: \"${part}\" is missing from\n${text}")
    endif()
  endforeach()
endfunction()
