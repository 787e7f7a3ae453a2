# A figure game in the real program: page the hub to the game (its place in the presets list), unlock it
# by watching its videos, dump the board, drag a figure of the tray onto free cells planned from that
# dump, and check the screenshot, the dump (a brick where the figure's lower-left brick was aimed) and
# the settings folder.
#   -DPROGRAM -DCHECKER -DWORK -DGAME -DPRESETS (the presets list) -DLIFT (how far a held figure floats)
include("${CMAKE_CURRENT_LIST_DIR}/game_prefix.cmake")

function(run_program dir script)
  execute_process(
    COMMAND "${PROGRAM}" --headless --seed 7 --data-dir "${dir}/home/septet" --script "${script}"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/plan" "${WORK}/move")
file(WRITE "${WORK}/prefix.script" "${prefix}")
file(WRITE "${WORK}/plan.script" "${prefix}dump plan.json\nquit\n")
run_program("${WORK}/plan" "${WORK}/plan.script")
execute_process(COMMAND "${CHECKER}" --plan-figure-drag "${WORK}/plan/plan.json" --game "${GAME}" --lift "${LIFT}"
                        --prefix "${WORK}/prefix.script" --script-out "${WORK}/move.script"
                        --target-out "${WORK}/target.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "planning the drag failed:\n${out}${err}")
endif()
message(STATUS "${out}")
run_program("${WORK}/move" "${WORK}/move.script")
file(READ "${WORK}/target.txt" target)
execute_process(COMMAND "${CHECKER}" --png "${WORK}/move/smoke.png" --json "${WORK}/move/smoke.json"
                        --expect-brick-at "${target}" --expect-names "Figure:3" --private-dir "${WORK}/move/home/septet"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check failed:\n${out}${err}")
endif()
message(STATUS "${out}")
