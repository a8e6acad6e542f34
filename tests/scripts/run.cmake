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
#   # variant hostfail: --host-shell fail
#                                    one more run of the script with these options (CTest names
#                                    it script.<name>.hostfail; VARIANT is its name here); every
#                                    expect line holds for it too, and one that starts with the
#   # hostfail expect-count 3: "ok":false
#                                    variant's name holds for that run alone
# The game runs in the source folder, so paths in "# args:" and "# prefs:" are relative to it.
# With -DHIDE=DIR -DWORK=DIR (the installed game's runs) the game runs in WORK instead, which holds
# copies of the tests' fixtures, with DIR (the source tree) hidden under an empty folder.
# With -DAGAIN=1 the script plays a second time, beside the first run's trace, and the two traces
# must be the same bytes (the determinism test; the first run is the script's own test).
file(MAKE_DIRECTORY ${OUT})
get_filename_component(stem ${SCRIPT} NAME_WE)
set(only "^# ( )?")  # the group is the variant's name, where there is one
if(VARIANT)
  set(only "^# (${VARIANT} )?")
endif()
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
  elseif(VARIANT AND line MATCHES "^# variant ${VARIANT}: (.*)$")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${more})
  elseif(line MATCHES "${only}expect: (.*)$")
    list(APPEND expects "${CMAKE_MATCH_2}")
  elseif(line MATCHES "${only}expect-count ([0-9]+): (.*)$")
    list(APPEND counts "${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
  elseif(line MATCHES "^# promo-server: ([a-zA-Z-]+)$")
    set(server ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# promo-requests: ([0-9]+)$")
    set(requests --expect-requests ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# prefs: (.*)$")
    set(prefs ${root}/${CMAKE_MATCH_1})
  endif()
endforeach()
if(VARIANT)
  set(stem ${stem}.${VARIANT})
endif()
set(run ${stem})
if(AGAIN)
  set(run ${stem}.again)
endif()
# Each run starts from the preferences it names, never from what an earlier run stored.
file(REMOVE ${OUT}/${run}.prefs)
if(prefs)
  file(COPY_FILE ${prefs} ${OUT}/${run}.prefs)
endif()
set(trace ${OUT}/${run}.jsonl)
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
  COMMAND ${launcher} ${DERRICK} --headless --strict --script ${SCRIPT} --trace ${trace} --prefs ${OUT}/${run}.prefs
          --screenshots ${OUT}/${run} ${args}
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
if(AGAIN)
  file(READ ${OUT}/${stem}.jsonl first)
  if(NOT text STREQUAL first)
    file(STRINGS ${OUT}/${stem}.jsonl a)
    file(STRINGS ${trace} b)
    list(LENGTH a na)
    list(LENGTH b nb)
    set(at 0)
    while(at LESS na AND at LESS nb)
      list(GET a ${at} la)
      list(GET b ${at} lb)
      if(NOT la STREQUAL lb)
        break()
      endif()
      math(EXPR at "${at} + 1")
    endwhile()
    math(EXPR shown "${at} + 1")
    message(FATAL_ERROR "${stem}: the same script and seed gave another trace, from line ${shown}: "
                        "compare ${OUT}/${stem}.jsonl with ${trace}")
  endif()
endif()
