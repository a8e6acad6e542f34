# Plays one script headlessly and fails unless it runs to its end (exit status 0).
# A script may carry lines read here:
#   # args: --host-shell fail        extra command-line options for this run
#   # expect: "ev":"quit"            a text that the trace must contain
#   # expect-count 3: "op":"ShowWin" a text that the trace must contain exactly that often
#   # promo-server: good             run beside the tests' promotion server in that mode, given
#                                    to the game as --promo-server
#   # promo-requests: 3              ... which must then have had exactly that many requests
#   # prefs: tests/scripts/fixtures/x.json   the run starts from a copy of that preferences file;
#                                    without it, from none (a fresh installation)
# The game runs in the source folder, so paths in "# args:" and "# prefs:" are relative to it.
# With -DHIDE=DIR -DWORK=DIR (the installed game's runs) the game runs in WORK instead, which holds
# copies of the tests' fixtures, with DIR (the source tree) hidden under an empty folder.
file(MAKE_DIRECTORY ${OUT})
get_filename_component(stem ${SCRIPT} NAME_WE)
file(STRINGS ${SCRIPT} lines)
set(args)
set(expects)
set(counts)
set(server)
set(requests)
set(prefs)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
foreach(line IN LISTS lines)
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${more})
  elseif(line MATCHES "^# expect: (.*)$")
    list(APPEND expects "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# expect-count ([0-9]+): (.*)$")
    list(APPEND counts "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
  elseif(line MATCHES "^# promo-server: ([a-zA-Z-]+)$")
    set(server ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# promo-requests: ([0-9]+)$")
    set(requests --expect-requests ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# prefs: (.*)$")
    set(prefs ${root}/${CMAKE_MATCH_1})
  endif()
endforeach()
# Each run starts from the preferences it names, never from what an earlier run stored.
file(REMOVE ${OUT}/${stem}.prefs)
if(prefs)
  file(COPY_FILE ${prefs} ${OUT}/${stem}.prefs)
endif()
set(trace ${OUT}/${stem}.jsonl)
set(launcher)
if(server)
  set(launcher ${PYTHON} ${root}/tests/menus/promo/promo_server.py --mode ${server} ${requests} --run --)
endif()
set(where ${root})
if(HIDE)
  # A mount namespace of its own, where the source tree is an empty folder.
  list(APPEND launcher unshare --mount --map-root-user sh -c "mount -t tmpfs hidden '${HIDE}' && exec \"$0\" \"$@\"")
  set(where ${WORK})
endif()
execute_process(
  COMMAND ${launcher} ${DERRICK} --headless --strict --script ${SCRIPT} --trace ${trace} --prefs ${OUT}/${stem}.prefs
          --screenshots ${OUT}/${stem} ${args}
  WORKING_DIRECTORY ${where}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${stem}: derrick exited with ${status}; see ${trace}")
endif()
file(READ ${trace} text)
foreach(expect IN LISTS expects)
  string(FIND "${text}" "${expect}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${stem}: the trace has no ${expect}")
  endif()
endforeach()
foreach(pair IN LISTS counts)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 want)
  list(GET pair 1 needle)
  string(REGEX MATCHALL "${needle}" found "${text}")
  list(LENGTH found got)
  if(NOT got EQUAL want)
    message(FATAL_ERROR "${stem}: the trace has ${needle} ${got} times, not ${want}")
  endif()
endforeach()
