# Runs a program headless on a script that writes smoke.png and smoke.json, checks both, checks the
# settings folder it made, and checks that a second run with the same seed draws the same pixels.
#   -DPROGRAM -DCHECKER -DSCRIPT -DWORK [-DEXPECT_TEXT="a;b"]
function(run_once dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(
    COMMAND "${PROGRAM}" --headless --seed 7 --data-dir "${dir}/home/septet" --script "${SCRIPT}"
            --screenshot "${dir}/final.png"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

run_once("${WORK}/first")
set(args --png "${WORK}/first/smoke.png" --png "${WORK}/first/final.png" --json "${WORK}/first/smoke.json"
         --private-dir "${WORK}/first/home/septet")
foreach(text IN LISTS EXPECT_TEXT)
  list(APPEND args --expect-text "${text}")
endforeach()
execute_process(COMMAND "${CHECKER}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check failed:\n${out}${err}")
endif()
message(STATUS "${out}")

run_once("${WORK}/second")
foreach(file smoke.png smoke.json)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/first/${file}" "${WORK}/second/${file}"
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "two runs with the same seed wrote different ${file}")
  endif()
endforeach()
