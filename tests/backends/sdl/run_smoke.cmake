# Runs a program headless on a script that writes smoke.png and smoke.json, checks both, checks the
# settings folder it made, and checks that a second run with the same seed draws the same pixels.
#   -DPROGRAM -DCHECKER -DSCRIPT -DWORK [-DEXPECT_TEXT="a;b"] [-DEXPECT_NAMES="Cell_:81;Booster_:1"]
#   [-DEXPECT_BRICK_AT=X,Y] (a board brick must cover that point of the final dump)
# With -DPLAN_MOVE=ON the script is written from a first run's dump of the classic board: tap a brick,
# tap an empty cell, capture; the check then wants the brick on that cell.
include("${CMAKE_CURRENT_LIST_DIR}/smoke_common.cmake")

function(run_once dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(script "${SCRIPT}")
  if(PLAN_MOVE)
    file(MAKE_DIRECTORY "${dir}/plan")
    file(WRITE "${dir}/plan.script" "wait 0.2\ndump plan.json\nquit\n")
    smoke_run("${dir}/plan" "${dir}/plan.script" SCREENSHOT "${dir}/plan/final.png")
    smoke_check("planning the move" --plan-taps "${dir}/plan/plan.json" --script-out "${dir}/move.script"
                                     --target-out "${dir}/target.txt")
    set(script "${dir}/move.script")
  endif()
  smoke_run("${dir}" "${script}" SCREENSHOT "${dir}/final.png")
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
smoke_check("check" ${args})

run_once("${WORK}/second")
smoke_same_in("${WORK}/first" "${WORK}/second" smoke.png smoke.json)
