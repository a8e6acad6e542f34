# The browser build, included by the top CMakeLists.txt when the toolchain is Emscripten
# (`make web`). SDL2, SDL_image, SDL_ttf, FreeType, libogg and libvorbis come from
# tools/build-web-libs, built from Debian's sources; the game's data is packed into one file that the page preloads under /data.

set(DERRICK_WEB_PREFIX "" CACHE PATH "Where tools/build-web-libs installed the browser's libraries")
set(DERRICK_WEB_OUT "${CMAKE_BINARY_DIR}/.." CACHE PATH "Where the page and its files go")
if(NOT EXISTS "${DERRICK_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${DERRICK_WEB_PREFIX}/lib/libvorbisfile.a")
  message(FATAL_ERROR "web: no SDL2 or libvorbisfile in '${DERRICK_WEB_PREFIX}'; `make web` builds them with tools/build-web-libs")
endif()
# The page runs the game on its one thread (no shared memory, no workers): the raster pool's jobs
# run one after another.
if(DERRICK_THREADS)
  message(FATAL_ERROR "web: the browser build has no threads of its own; configure with -DDERRICK_THREADS=OFF (the web preset does)")
endif()
set(prefix ${DERRICK_WEB_PREFIX})
add_library(derrick_web_libraries INTERFACE)
target_include_directories(derrick_web_libraries SYSTEM INTERFACE ${prefix}/include ${prefix}/include/SDL2)
target_link_libraries(derrick_web_libraries INTERFACE
  ${prefix}/lib/libSDL2_image.a ${prefix}/lib/libSDL2_ttf.a ${prefix}/lib/libfreetype.a ${prefix}/lib/libSDL2.a
  ${prefix}/lib/libvorbisfile.a ${prefix}/lib/libvorbis.a ${prefix}/lib/libogg.a)

set(DERRICK_LIBRARIES derrick_web_libraries)
set(DERRICK_DATA_FOLDER /data)
# The data folder is the compiled-in one, so its sounds are "the build's": in /data/assets/sounds.
set(DERRICK_MADE_FOLDER /data/assets)
set(DERRICK_MAIN platform/app/browser_main.cpp)

# libc++ 13 keeps coroutines behind its experimental switch; the game throws and
# catches (scene files, scripts), which Emscripten leaves off unless asked at compile and link.
# clang 14 then warns that the switch's names go in LLVM 15, which says nothing about our code.
add_compile_options(-fexceptions -fcoroutines-ts -Wno-deprecated-experimental-coroutine -mtail-call)
add_link_options(-fexceptions -mtail-call)

function(derrick_web_page target)
  set(out ${DERRICK_WEB_OUT})
  set(page ${CMAKE_SOURCE_DIR}/web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_options(${target} PRIVATE
    --shell-file ${page}/shell.html -sMINIFY_HTML=0
    -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    # SDL's browser audio resumes on the first tap through these; a file keeps their '$' from the shell.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/library_funcs.json
    -sEXPORTED_RUNTIME_METHODS=FS)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/shell.html ${page}/library_funcs.json)

  # The data folder: scene files and art at their source paths, the made sounds, the font.
  set(skip "*.cpp" "*.h" "*.md" "*.sound" "*.txt" "CMakeLists.txt")
  file(GLOB_RECURSE data CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/levels/*.json ${CMAKE_SOURCE_DIR}/levels/*.svg
       ${CMAKE_SOURCE_DIR}/menus/*.json ${CMAKE_SOURCE_DIR}/menus/*.svg
       ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/assets/*.svg)
  file(GLOB recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.sound)
  set(sounds)
  foreach(recipe ${recipes})
    get_filename_component(name ${recipe} NAME_WE)
    list(APPEND sounds ${CMAKE_BINARY_DIR}/sounds/${name}.ogg)
  endforeach()
  find_file(DERRICK_FONT Andika-Regular.ttf PATHS /usr/share/fonts/truetype/andika NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT DERRICK_FONT)
    message(FATAL_ERROR "web: no Andika-Regular.ttf; install the Debian package fonts-sil-andika")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(packager ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
  # What the first frame needs comes first, behind the loading bar; the sounds come after it
  # (the page fetches them once the game runs, and a sound that starts before its file is there
  # joins at its playhead). Their lengths travel in the first package.
  set(lengths ${CMAKE_BINARY_DIR}/sound-lengths/lengths.json)
  add_custom_command(
    OUTPUT ${lengths}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/sound-lengths ${lengths} ${sounds}
    DEPENDS ${sounds} ${CMAKE_SOURCE_DIR}/tools/sound-lengths
    VERBATIM)
  add_custom_command(
    OUTPUT ${out}/derrick.data ${out}/derrick-data.js
    COMMAND ${packager} ${out}/derrick.data
            --preload ${CMAKE_SOURCE_DIR}/levels@/data/levels ${CMAKE_SOURCE_DIR}/menus@/data/menus
                      ${CMAKE_SOURCE_DIR}/assets@/data/assets ${lengths}@/data/assets/sounds/lengths.json
                      ${DERRICK_FONT}@/data/fonts/Andika-Regular.ttf
            --exclude ${skip} --no-node --js-output=${out}/derrick-data.js
    DEPENDS ${data} ${lengths} ${DERRICK_FONT}
    COMMENT "Packing the game's data for the page"
    VERBATIM)
  add_custom_command(
    OUTPUT ${out}/derrick-sounds.data ${out}/derrick-sounds.js
    COMMAND ${packager} ${out}/derrick-sounds.data --preload ${CMAKE_BINARY_DIR}/sounds@/data/assets/sounds
            --no-node --js-output=${out}/derrick-sounds.js
    DEPENDS ${sounds}
    COMMENT "Packing the game's sounds for the page"
    VERBATIM)
  add_custom_target(web_data ALL DEPENDS ${out}/derrick.data ${out}/derrick-data.js
                                         ${out}/derrick-sounds.data ${out}/derrick-sounds.js)
  add_dependencies(web_data sounds)
endfunction()
