# A malformed script line stops the program before it starts: exit status 2, a message naming the
# file and the line, and nothing written.
#   -DPROGRAM -DWORK
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/bad.script" "# a comment, then a good line\nwait 0.5\n\ntap 100 abc\nquit\n")
execute_process(
  COMMAND "${PROGRAM}" --headless --data-dir "${WORK}/home" --script "${WORK}/bad.script"
          --screenshot "${WORK}/never.png"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${rc}\nstderr:\n${err}")
endif()
if(NOT err MATCHES "bad\\.script:4: ")
  message(FATAL_ERROR "the message does not name the file and line 4:\n${err}")
endif()
if(EXISTS "${WORK}/never.png" OR EXISTS "${WORK}/home")
  message(FATAL_ERROR "the program started although its script was malformed")
endif()

file(WRITE "${WORK}/missing-file.script" "wait 1\nscreenshot\n")
execute_process(COMMAND "${PROGRAM}" --headless --data-dir "${WORK}/home" --script "${WORK}/missing-file.script"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "missing-file\\.script:2: ")
  message(FATAL_ERROR "a screenshot without a file: status ${rc}\n${err}")
endif()

execute_process(COMMAND "${PROGRAM}" --headless --script "${WORK}/no-such.script" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no-such\\.script")
  message(FATAL_ERROR "an unreadable script: status ${rc}\n${err}")
endif()
