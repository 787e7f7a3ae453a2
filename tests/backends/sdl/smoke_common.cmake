# What the smoke drivers share: running the program headless on a script, running the checker, and
# comparing two runs of the same seed.

# Runs PROGRAM headless with seed 7 on SCRIPT in DIR. DATA names the data folder (default DIR/home/septet);
# SCREENSHOT, where the last frame goes.
function(smoke_run dir script)
  cmake_parse_arguments(ARG "" "DATA;SCREENSHOT" "" ${ARGN})
  if(NOT ARG_DATA)
    set(ARG_DATA "${dir}/home/septet")
  endif()
  set(shot)
  if(ARG_SCREENSHOT)
    set(shot --screenshot "${ARG_SCREENSHOT}")
  endif()
  file(MAKE_DIRECTORY "${dir}")
  execute_process(
    COMMAND "${PROGRAM}" --headless --seed 7 --data-dir "${ARG_DATA}" --script "${script}" ${shot}
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

# Runs CHECKER with the arguments after WHAT; a failure names WHAT and shows the checker's words.
function(smoke_check what)
  execute_process(COMMAND "${CHECKER}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}${err}")
  endif()
  message(STATUS "${out}")
endfunction()

# Fails unless each named file is the same in both folders (two runs with one seed draw the same).
function(smoke_same_in first second)
  foreach(file ${ARGN})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first}/${file}" "${second}/${file}"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      message(FATAL_ERROR "two runs with the same seed wrote different ${file}")
    endif()
  endforeach()
endfunction()
