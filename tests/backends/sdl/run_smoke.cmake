# Runs a program headless on a script that writes smoke.png and smoke.json, checks both, checks the
# settings folder it made, and checks that a second run with the same seed draws the same pixels.
#   -DPROGRAM -DCHECKER -DSCRIPT -DWORK [-DEXPECT_TEXT="a;b"] [-DEXPECT_NAMES="Cell_:81;Booster_:1"]
#   [-DEXPECT_BRICK_AT=X,Y] (a board brick must cover that point of the final dump)
# With -DPLAN_MOVE=ON the script is written from a first run's dump of the classic board: tap a brick,
# tap an empty cell, capture; the check then wants the brick on that cell.
function(run_program dir script)
  execute_process(
    COMMAND "${PROGRAM}" --headless --seed 7 --data-dir "${dir}/home/septet" --script "${script}"
            --screenshot "${dir}/final.png"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

function(run_once dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(script "${SCRIPT}")
  if(PLAN_MOVE)
    file(MAKE_DIRECTORY "${dir}/plan")
    file(WRITE "${dir}/plan.script" "wait 0.2\ndump plan.json\nquit\n")
    run_program("${dir}/plan" "${dir}/plan.script")
    execute_process(COMMAND "${CHECKER}" --plan-taps "${dir}/plan/plan.json" --script-out "${dir}/move.script"
                            --target-out "${dir}/target.txt"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "planning the move failed:\n${out}${err}")
    endif()
    message(STATUS "${out}")
    set(script "${dir}/move.script")
  endif()
  run_program("${dir}" "${script}")
endfunction()

run_once("${WORK}/first")
set(args --png "${WORK}/first/smoke.png" --png "${WORK}/first/final.png" --json "${WORK}/first/smoke.json"
         --private-dir "${WORK}/first/home/septet")
foreach(text IN LISTS EXPECT_TEXT)
  list(APPEND args --expect-text "${text}")
endforeach()
foreach(names IN LISTS EXPECT_NAMES)
  list(APPEND args --expect-names "${names}")
endforeach()
if(PLAN_MOVE)
  file(READ "${WORK}/first/target.txt" target)
  list(APPEND args --expect-brick-at "${target}")
elseif(EXPECT_BRICK_AT)
  list(APPEND args --expect-brick-at "${EXPECT_BRICK_AT}")
endif()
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
