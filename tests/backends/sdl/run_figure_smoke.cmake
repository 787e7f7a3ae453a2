# A figure game in the real program: page the hub to the game (its place in the presets list), unlock it
# by watching its videos, dump the board, drag a figure of the tray onto free cells planned from that
# dump, and check the screenshot, the dump (a brick where the figure's lower-left brick was aimed) and
# the settings folder.
#   -DPROGRAM -DCHECKER -DWORK -DGAME -DPRESETS (the presets list) -DLIFT (how far a held figure floats)
include("${CMAKE_CURRENT_LIST_DIR}/game_prefix.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/smoke_common.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/plan" "${WORK}/move")
file(WRITE "${WORK}/prefix.script" "${prefix}")
file(WRITE "${WORK}/plan.script" "${prefix}dump plan.json\nquit\n")
smoke_run("${WORK}/plan" "${WORK}/plan.script")
smoke_check("planning the drag" --plan-figure-drag "${WORK}/plan/plan.json" --game "${GAME}" --lift "${LIFT}"
                                 --prefix "${WORK}/prefix.script" --script-out "${WORK}/move.script"
                                 --target-out "${WORK}/target.txt")
smoke_run("${WORK}/move" "${WORK}/move.script")
file(READ "${WORK}/target.txt" target)
smoke_check("check" --png "${WORK}/move/smoke.png" --json "${WORK}/move/smoke.json"
                    --expect-brick-at "${target}" --expect-names "Figure:3" --private-dir "${WORK}/move/home/septet")
