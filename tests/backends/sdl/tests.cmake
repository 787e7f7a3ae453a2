# Tests of the desktop backend, included from backends/sdl/CMakeLists.txt: unit tests of its parts, and
# runs of the programs with no display (SDL's dummy video and audio drivers).
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(sdl_tests_dir "${PROJECT_SOURCE_DIR}/tests/backends/sdl")
set(sdl_test_env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

file(GLOB sdl_unit_sources CONFIGURE_DEPENDS "${sdl_tests_dir}/*_test.cpp")
add_executable(septet_sdl_tests ${sdl_unit_sources})
# The content, for the key list that the help prints.
target_link_libraries(septet_sdl_tests PRIVATE septet_sdl_backend septet_content SDL2_image::SDL2_image GTest::gtest_main)
target_compile_definitions(septet_sdl_tests PRIVATE SEPTET_TEST_FONT_DIR="${SEPTET_BUILD_DATA_DIR}/fonts")
gtest_discover_tests(septet_sdl_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${sdl_test_env}")

add_executable(septet_smoke_check "${sdl_tests_dir}/smoke_check.cpp")
target_link_libraries(septet_smoke_check PRIVATE SDL2::SDL2 SDL2_image::SDL2_image nlohmann_json::nlohmann_json)

# septet_program_tests(prefix program script [TEXTS text...] [NAMES prefix:count...] [PLAN_MOVE])
function(septet_program_tests prefix program script)
  cmake_parse_arguments(P "PLAN_MOVE" "" "TEXTS;NAMES" ${ARGN})
  set(work "${CMAKE_CURRENT_BINARY_DIR}/test-${prefix}")
  add_test(NAME ${prefix}.smoke
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DCHECKER=$<TARGET_FILE:septet_smoke_check>
            -DSCRIPT=${script} -DWORK=${work}/smoke "-DEXPECT_TEXT=${P_TEXTS}" "-DEXPECT_NAMES=${P_NAMES}"
            -DPLAN_MOVE=${P_PLAN_MOVE} -P "${sdl_tests_dir}/run_smoke.cmake")
  add_test(NAME ${prefix}.bad_script
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DWORK=${work}/bad_script
            -P "${sdl_tests_dir}/run_bad_script.cmake")
  add_test(NAME ${prefix}.command_line
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
            -DWORK=${work}/command_line -P "${sdl_tests_dir}/run_command_line.cmake")
  add_test(NAME ${prefix}.stop_and_lock
    COMMAND bash "${sdl_tests_dir}/run_stop_and_lock.sh" $<TARGET_FILE:${program}> ${work}/stop_and_lock)
  set_tests_properties(${prefix}.smoke ${prefix}.bad_script ${prefix}.command_line ${prefix}.stop_and_lock
    PROPERTIES ENVIRONMENT "${sdl_test_env}")
endfunction()

# Tapping the demo's button and pressing a key must show in the dump.
septet_program_tests(sdl_demo septet_backend_demo "${sdl_tests_dir}/demo_smoke.script" TEXTS "Taps: 1" "Key: left")
# The real program: a brick of the classic board is tapped and sent to an empty cell; the dump must list
# the board's 81 cells and the booster bar, and show the brick on the cell it was sent to.
if(SEPTET_CONTENT_READY)
  septet_program_tests(sdl_septet septet "(written from the first dump)"
                       NAMES "Cell_:81" "Booster_:1" PLAN_MOVE)
  # The figure games: paged to, unlocked with their videos, a figure dragged onto the board.
  foreach(game 1010 Make10)
    add_test(NAME sdl_septet.smoke_${game}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:septet> -DCHECKER=$<TARGET_FILE:septet_smoke_check>
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/test-sdl_septet/smoke_${game} -DGAME=${game}
              -DPRESETS=${PROJECT_SOURCE_DIR}/data/GamePresetsList.json -DLIFT=100
              -P "${sdl_tests_dir}/run_figure_smoke.cmake")
    set_tests_properties(sdl_septet.smoke_${game} PROPERTIES ENVIRONMENT "${sdl_test_env}")
  endforeach()
  # The other games: the hub is paged to the game, its price paid, and one move planned from a dump of
  # its board is made there and checked in the next dump.
  foreach(game_kind "Get11:get11" "Bricks:falling")
    string(REPLACE ":" ";" parts "${game_kind}")
    list(GET parts 0 game)
    list(GET parts 1 kind)
    add_test(NAME sdl_septet.${game}.smoke
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:septet> -DCHECKER=$<TARGET_FILE:septet_smoke_check>
              -DPRESETS=${PROJECT_SOURCE_DIR}/data/GamePresetsList.json -DGAME=${game} -DKIND=${kind}
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/test-sdl_septet/${game} -P "${sdl_tests_dir}/run_game_smoke.cmake")
    set_tests_properties(sdl_septet.${game}.smoke PROPERTIES ENVIRONMENT "${sdl_test_env}")
  endforeach()
endif()

# The rings game: paged to, paid for and played once in the real program (run_rings_smoke.cmake).
if(SEPTET_CONTENT_READY)
  add_executable(rings_smoke_check "${sdl_tests_dir}/rings_smoke_check.cpp")
  target_link_libraries(rings_smoke_check PRIVATE SDL2::SDL2 SDL2_image::SDL2_image nlohmann_json::nlohmann_json)
  add_test(NAME sdl_septet.rings_smoke
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:septet> -DCHECKER=$<TARGET_FILE:rings_smoke_check>
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/test-rings -P "${sdl_tests_dir}/run_rings_smoke.cmake")
  set_tests_properties(sdl_septet.rings_smoke PROPERTIES ENVIRONMENT "${sdl_test_env}")
endif()

# The merged game: the hub pages to it, its two videos unlock it, and the piece is dragged onto the
# board; the dump must list its 25 cells and the next piece, and show a brick on the middle cell.
if(SEPTET_CONTENT_READY)
  add_test(NAME sdl_septet.merged_smoke
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:septet> -DCHECKER=$<TARGET_FILE:septet_smoke_check>
            -DSCRIPT=${sdl_tests_dir}/merged_smoke.script -DWORK=${CMAKE_CURRENT_BINARY_DIR}/test-merged/smoke
            "-DEXPECT_TEXT=Merged" "-DEXPECT_NAMES=Cell_:25;Brick:1;NextBrick:1" -DEXPECT_BRICK_AT=540,676 -P "${sdl_tests_dir}/run_smoke.cmake")
  set_tests_properties(sdl_septet.merged_smoke PROPERTIES ENVIRONMENT "${sdl_test_env}")
endif()
