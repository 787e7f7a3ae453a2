# The rings game in the real program, headless: page the hub to it, pay for it, drag the set onto a
# cell, and check the dump and the screenshots (see rings_smoke_check.cpp).
#   -DPROGRAM -DCHECKER -DWORK
include("${CMAKE_CURRENT_LIST_DIR}/smoke_common.cmake")

# Every run shares one data folder: a step starts from what the one before left, unless it removes it.
function(run dir script)
  smoke_run("${dir}" "${script}" DATA "${WORK}/home/septet")
endfunction()

function(check)
  smoke_check("rings_smoke_check ${ARGV0}" ${ARGN})
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# 1. Page through the hub, dumping every page. The next arrow is at the right of the paging band.
set(pages 10)
set(script "wait 0.3\ndump page_0.json\n")
foreach(i RANGE 1 9)
  string(APPEND script "tap 980 1700\nwait 0.6\ndump page_${i}.json\n")
endforeach()
file(WRITE "${WORK}/pages.script" "${script}")
run("${WORK}/pages" "${WORK}/pages.script")
check(plan-pay "${WORK}/pages" ${pages} "${WORK}/pay.script")

# 2. Page there and pay, on a fresh store; look at the board.
file(REMOVE_RECURSE "${WORK}/home")
file(READ "${WORK}/pay.script" pay)
file(WRITE "${WORK}/before.script" "${pay}screenshot before.png\ndump before.json\n")
run("${WORK}/before" "${WORK}/before.script")
check(plan-drop "${WORK}/before/before.json" "${WORK}/pay.script" "${WORK}/move.script" "${WORK}/target.txt")

# 3. The same again, and the drop.
file(REMOVE_RECURSE "${WORK}/home")
run("${WORK}/move" "${WORK}/move.script")
file(READ "${WORK}/target.txt" target)
check(check "${WORK}/before/before.png" "${WORK}/move/smoke.png" "${WORK}/move/smoke.json" "${target}")
