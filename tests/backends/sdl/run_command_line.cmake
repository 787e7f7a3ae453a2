# The command line follows the GNU conventions: --help and --version on stdout with status 0; a bad
# option or value named on stderr with a pointer to --help and status 2. Also the default settings
# folder under XDG_DATA_HOME, a quiet normal start (--verbose for the debugging lines), and the window
# program with no display to show it on.
#   -DPROGRAM -DNAME -DVERSION -DWORK
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect status stdout_regex stderr_regex)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL status OR NOT out MATCHES "${stdout_regex}" OR NOT err MATCHES "${stderr_regex}")
    message(FATAL_ERROR "${NAME} ${ARGN}: status ${rc} (expected ${status})\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

expect(0 "^Usage: ${NAME} \\[OPTION\\]" "^$" --help)
if(NAME STREQUAL "septet")
  # The game's help lists the keys while playing, from the content's table.
  expect(0 "\nKeys while playing:\n  Arrows  +move the cursor" "^$" --help)
endif()
expect(0 "^${NAME} ${VERSION}\n$" "^$" --version)
set(try "Try '${NAME} --help' for more information")
expect(2 "^$" "unrecognized option '--bogus'.*${try}" --bogus)
expect(2 "^$" "unrecognized option '-x'.*${try}" -x)
expect(2 "^$" "unexpected argument 'extra'.*${try}" --headless extra)
expect(2 "^$" "invalid value 'abc' for '--seed'.*${try}" --seed abc)
expect(2 "^$" "invalid value '-1' for '--seed'" --seed=-1)
expect(2 "^$" "invalid value '0' for '--frames'" --frames 0)
expect(2 "^$" "option '--frames' requires an argument" --frames)
expect(2 "^$" "option '--headless' doesn't allow an argument" --headless=yes)

# A bad argument is quoted short, however long it is.
string(REPEAT "x" 100000 long)
execute_process(COMMAND "${PROGRAM}" "--${long}" RESULT_VARIABLE rc ERROR_VARIABLE err)
string(LENGTH "${err}" length)
if(NOT rc EQUAL 2 OR length GREATER 300 OR NOT err MATCHES "unrecognized option '--x+\\.\\.\\.'")
  message(FATAL_ERROR "a long bad option: status ${rc}, ${length} characters on stderr")
endif()

# A folder or an endless file as the script is refused before anything starts.
expect(2 "^$" "cannot read script '${WORK}': it is a folder" --headless --data-dir "${WORK}/never" --script "${WORK}")
if(EXISTS /dev/zero)
  expect(2 "^$" "script '/dev/zero' is larger than" --headless --data-dir "${WORK}/never" --script /dev/zero)
endif()
if(EXISTS "${WORK}/never")
  message(FATAL_ERROR "the program started with a script it could not read")
endif()
# A screenshot that cannot be written is a failure, also when only the last flush fails.
if(EXISTS /dev/full)
  expect(1 "" "cannot write '/dev/full'" --headless --data-dir "${WORK}/full" --screenshot /dev/full)
endif()

# With no --data-dir the store goes to $XDG_DATA_HOME/septet, made private.
set(ENV{XDG_DATA_HOME} "${WORK}/xdg")
execute_process(COMMAND "${PROGRAM}" --headless --frames 3 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/xdg/septet/settings.db")
  message(FATAL_ERROR "no settings.db under XDG_DATA_HOME (status ${rc}):\n${err}")
endif()

# A normal start writes nothing on the terminal; --verbose adds the debugging lines.
expect(0 "^$" "^$" --headless --frames 2 --data-dir "${WORK}/quiet")
if(NAME STREQUAL "septet")
  expect(0 "^$" "UserProgress : [0-9]+ characters" --headless --frames 2 --data-dir "${WORK}/quiet" --verbose)
endif()

if(NAME STREQUAL "septet")
  # A headless run that draws nothing loads no SDL (the executable links none); a screenshot brings the
  # video module and SDL with it.
  set(ENV{LD_DEBUG} "libs")
  execute_process(COMMAND "${PROGRAM}" --headless --frames 1 --data-dir "${WORK}/lean"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE lean)
  execute_process(COMMAND "${PROGRAM}" --headless --frames 1 --data-dir "${WORK}/lean" --screenshot "${WORK}/lean.png"
                  RESULT_VARIABLE shot_rc OUTPUT_QUIET ERROR_VARIABLE drawn)
  unset(ENV{LD_DEBUG})
  if(NOT rc EQUAL 0 OR lean MATCHES "libSDL2" OR NOT shot_rc EQUAL 0 OR NOT drawn MATCHES "septet-video\\.so.*libSDL2"
     OR NOT EXISTS "${WORK}/lean.png")
    message(FATAL_ERROR "libraries of a headless run (status ${rc}) and of one with a screenshot (status ${shot_rc}):\n"
                        "${lean}\n----\n${drawn}")
  endif()
  # A script that can be read only once (a pipe) is read by the run that can take its screenshots.
  file(WRITE "${WORK}/piped.txt" "dump ${WORK}/piped-dump.txt\nscreenshot ${WORK}/piped.png\n")
  execute_process(COMMAND sh -c "cat '${WORK}/piped.txt' | '${PROGRAM}' --headless --data-dir '${WORK}/piped' --script /dev/stdin"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/piped-dump.txt" OR NOT EXISTS "${WORK}/piped.png")
    message(FATAL_ERROR "a script on a pipe: status ${rc}\n${err}")
  endif()
endif()

# No display: the window program says so, shows how to run headless and stops with status 2, whether
# the display's driver fails to start or SDL would fall back to drawing offscreen, unseen. (--frames
# ends a window that opens after all.)
set(ENV{DISPLAY} "")
unset(ENV{WAYLAND_DISPLAY})
set(no_display "no display to open the window on.*--headless")
set(ENV{SDL_VIDEODRIVER} "x11")
expect(2 "^$" "${no_display}" --data-dir "${WORK}/window" --frames 1)
unset(ENV{SDL_VIDEODRIVER})
expect(2 "^$" "${no_display}" --data-dir "${WORK}/window" --frames 1)
