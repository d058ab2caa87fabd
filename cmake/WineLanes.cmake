# The Windows tests run under Wine in lanes: each lane has a Wine prefix of its own
# (copied from one template that a single wineboot makes) and a virtual display of its own,
# so that cases in different lanes share no wineserver, registry, spooler or display and
# run side by side. Cases in one lane take turns. Most of a case's time is the program's
# own real-time waits, so several lanes fit two cores.
#
# CTest hands a lane to each case through its resource groups (the resource file below names
# the lanes; CTEST_RESOURCE_SPEC_FILE makes every ctest run of this tree use it). The lanes
# are made and ended by the fixture tests lanes.start and lanes.stop, which any Wine case
# pulls in, so `ctest -R NAME` works as well as the whole run. tools/wine-env.sh reads the
# lane from the environment CTest sets.
#
# Cases that keep both cores busy (PostScript printing rendered by Ghostscript, the
# installer) also take the single "heavy" slot, so that no two of them overlap and the
# tight bounds of the other cases keep their margin.

set(TRELWICK_WINE_LANES 6 CACHE STRING "Wine lanes for the Windows tests")
set(TRELWICK_LANES_DIR ${CMAKE_BINARY_DIR}/lanes)

set(lanes_json "")
math(EXPR last_lane "${TRELWICK_WINE_LANES} - 1")
foreach(lane RANGE ${last_lane})
  if(lanes_json)
    string(APPEND lanes_json ",")
  endif()
  string(APPEND lanes_json "{\"id\":\"lane${lane}\",\"slots\":1}")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/lanes.json
  "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"lanes\":[${lanes_json}],\"heavy\":[{\"id\":\"cpu\",\"slots\":1}]}]}\n")
set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/lanes.json)

add_test(NAME lanes.start COMMAND bash ${PROJECT_SOURCE_DIR}/tools/lanes.sh start ${TRELWICK_LANES_DIR} ${TRELWICK_WINE_LANES})
add_test(NAME lanes.stop COMMAND bash ${PROJECT_SOURCE_DIR}/tools/lanes.sh stop ${TRELWICK_LANES_DIR})
set_tests_properties(lanes.start PROPERTIES FIXTURES_SETUP trelwick_lanes TIMEOUT 400
  ENVIRONMENT "TRELWICK_ROOT=${PROJECT_SOURCE_DIR}")
set_tests_properties(lanes.stop PROPERTIES FIXTURES_CLEANUP trelwick_lanes TIMEOUT 120
  ENVIRONMENT "TRELWICK_ROOT=${PROJECT_SOURCE_DIR}")

# trelwick_wine_test(NAME [HEAVY] [COST seconds] [TIMEOUT seconds]): runs the test NAME in a
# lane. COST (its usual time) makes a run start the long cases first.
function(trelwick_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEAVY" "COST;TIMEOUT" "")
  set(groups "lanes:1")
  if(arg_HEAVY)
    set(groups "lanes:1,heavy:1")
  endif()
  set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "${groups}" FIXTURES_REQUIRED trelwick_lanes)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "TRELWICK_ROOT=${PROJECT_SOURCE_DIR}" "TRELWICK_LANES=${TRELWICK_LANES_DIR}")
  if(arg_COST)
    set_tests_properties(${name} PROPERTIES COST ${arg_COST})
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()
