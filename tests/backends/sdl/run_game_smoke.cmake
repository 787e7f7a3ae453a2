# Pages the hub of a headless run to one game, pays its price in videos when it has one, and makes one
# real move there, planned from a dump of that board; then checks the dump, the screenshot and the
# settings folder, and that a second run with the same seed draws the same pixels.
#   -DPROGRAM -DCHECKER -DPRESETS -DGAME -DKIND -DWORK
include("${CMAKE_CURRENT_LIST_DIR}/game_prefix.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/smoke_common.cmake")


function(run_once dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}/plan")
  file(WRITE "${dir}/plan.script" "${prefix}dump plan.json\nquit\n")
  smoke_run("${dir}/plan" "${dir}/plan.script" SCREENSHOT "${dir}/plan/final.png")
  smoke_check("planning the move" --plan-game "${KIND}" --game "${GAME}" --plan-dump "${dir}/plan/plan.json"
                                   --script-out "${dir}/move.body" --target-out "${dir}/target.txt")
  file(READ "${dir}/move.body" body)
  file(WRITE "${dir}/move.script" "${prefix}${body}")
  smoke_run("${dir}" "${dir}/move.script" SCREENSHOT "${dir}/final.png")
endfunction()

run_once("${WORK}/first")
file(READ "${WORK}/first/target.txt" target)
smoke_check("check" --png "${WORK}/first/smoke.png" --json "${WORK}/first/smoke.json"
                    --game "${GAME}" --expect-number-at "${target}" --expect-names "Booster_:1"
                    --private-dir "${WORK}/first/home/septet")

run_once("${WORK}/second")
smoke_same_in("${WORK}/first" "${WORK}/second" smoke.png smoke.json)
