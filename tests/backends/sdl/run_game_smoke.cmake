# Pages the hub of a headless run to one game, pays its price in videos when it has one, and makes one
# real move there, planned from a dump of that board; then checks the dump, the screenshot and the
# settings folder, and that a second run with the same seed draws the same pixels.
#   -DPROGRAM -DCHECKER -DPRESETS -DGAME -DKIND -DWORK
include("${CMAKE_CURRENT_LIST_DIR}/game_prefix.cmake")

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
  file(MAKE_DIRECTORY "${dir}/plan")
  file(WRITE "${dir}/plan.script" "${prefix}dump plan.json\nquit\n")
  run_program("${dir}/plan" "${dir}/plan.script")
  execute_process(COMMAND "${CHECKER}" --plan-game "${KIND}" --game "${GAME}" --plan-dump "${dir}/plan/plan.json"
                          --script-out "${dir}/move.body" --target-out "${dir}/target.txt"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "planning the move failed:\n${out}${err}")
  endif()
  message(STATUS "${out}")
  file(READ "${dir}/move.body" body)
  file(WRITE "${dir}/move.script" "${prefix}${body}")
  run_program("${dir}" "${dir}/move.script")
endfunction()

run_once("${WORK}/first")
file(READ "${WORK}/first/target.txt" target)
execute_process(COMMAND "${CHECKER}" --png "${WORK}/first/smoke.png" --json "${WORK}/first/smoke.json"
                        --game "${GAME}" --expect-number-at "${target}" --expect-names "Booster_:1"
                        --private-dir "${WORK}/first/home/septet"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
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
