# trelwick_gtest_shards(TARGET SHARDS [LABELS label...]): the GoogleTest program TARGET as
# SHARDS tests named TARGET.1 to TARGET.SHARDS, each one process over its share of the
# tests (GoogleTest's own sharding). A process for every single test costs more than the
# test under the sanitizers (about 600 s of the test command for some 550 tests, against
# half a minute in a few processes). One test: the program with --gtest_filter.
function(trelwick_gtest_shards target shards)
  cmake_parse_arguments(arg "" "" "LABELS" ${ARGN})
  foreach(shard RANGE 1 ${shards})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${target}.${shard} COMMAND ${target})
    set_tests_properties(${target}.${shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      LABELS "${arg_LABELS}"
      # A shard that ran no test (a program linked without its tests) fails.
      FAIL_REGULAR_EXPRESSION "Running 0 tests")
  endforeach()
endfunction()
