# A figure game in the real program: page the hub to the game (its place in the presets list), unlock it
# by watching its videos, dump the board, drag a figure of the tray onto free cells planned from that
# dump, and check the screenshot, the dump (a brick where the figure's lower-left brick was aimed) and
# the settings folder.
#   -DPROGRAM -DCHECKER -DWORK -DGAME -DPRESETS (the presets list) -DLIFT (how far a held figure floats)
file(READ "${PRESETS}" presets)
string(JSON count LENGTH "${presets}" presets)
set(index -1)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" presets ${i} name)
  if(name STREQUAL GAME)
    set(index ${i})
    string(JSON price_type GET "${presets}" presets ${i} price type)
    string(JSON price_value GET "${presets}" presets ${i} price value)
  endif()
endforeach()
if(index LESS 0)
  message(FATAL_ERROR "${PRESETS} has no preset named ${GAME}")
endif()

set(prefix "wait 0.2\n")
if(index GREATER 0)
  foreach(i RANGE 1 ${index})
    # The hub's next arrow.
    string(APPEND prefix "tap 1000 1700\nwait 0.5\n")
  endforeach()
endif()
string(APPEND prefix "wait 0.5\n")
if(price_value GREATER 0)
  if(NOT price_type EQUAL 1)
    message(FATAL_ERROR "${GAME} is priced in coins; this test unlocks games priced in videos")
  endif()
  foreach(i RANGE 1 ${price_value})
    # The locked card's button, then the simulated video to its end.
    string(APPEND prefix "tap 540 1534\nwait 8\n")
  endforeach()
endif()
string(APPEND prefix "wait 1\n")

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
