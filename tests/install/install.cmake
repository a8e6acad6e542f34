# Installs the build into PREFIX (as `cmake --install` does for a player) and lays out WORK, a
# working folder outside the source tree with copies of the scripts and of the tests' fixtures
# they name, for the installed game's runs (tests/scripts/run.cmake with HIDE and WORK).
file(REMOVE_RECURSE ${PREFIX} ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed (${status})")
endif()
foreach(needed bin/derrick share/applications/derrick.desktop share/icons/hicolor/256x256/apps/derrick.png
               share/derrick/menus/main/scene.json share/derrick/assets/sounds/BgSound.ogg)
  if(NOT EXISTS ${PREFIX}/${needed})
    message(FATAL_ERROR "the installed tree has no ${needed}")
  endif()
endforeach()
file(GLOB_RECURSE wav ${PREFIX}/*.wav)
if(wav)
  message(FATAL_ERROR "the installed tree holds WAV files: ${wav}")
endif()
file(COPY ${SOURCE}/tests DESTINATION ${WORK} FILES_MATCHING PATTERN "*.txt" PATTERN "*.json" PATTERN "*.svg")
