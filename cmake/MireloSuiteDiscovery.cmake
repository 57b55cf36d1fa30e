# Run after a test executable is linked (cmake -P): lists its test suites and writes the CTest
# file that registers one test per suite, each running all of that suite's tests in one process.
# A suite counts as skipped when its output ends with GoogleTest's summary of a run that passed
# none and skipped the rest (a failure or other output after it counts as a run).
#   TEST_EXECUTABLE  the executable
#   TEST_TARGET      its target name (the list of registered names is <target>_TESTS)
#   TEST_DIRECTORY   the working directory of the tests
#   OUTPUT           the file to write
#   SIDE_BY_SIDE     when given (a number n, with RUNNER the script MireloSideBySide.py and
#                    PYTHON its interpreter), each test of the suite runs in a process of its
#                    own instead, n of them at a time
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests --gtest_also_run_disabled_tests
  WORKING_DIRECTORY "${TEST_DIRECTORY}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not list the tests of ${TEST_EXECUTABLE} (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")
set(content "")
set(names "")
foreach(line IN LISTS lines)
  # A suite's line starts at the margin and ends with a full stop, before any "  # TypeParam"
  # comment; its tests follow indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(command "\"${TEST_EXECUTABLE}\"")
    if(SIDE_BY_SIDE)
      set(command "\"${PYTHON}\" \"${RUNNER}\" ${SIDE_BY_SIDE} ${command}")
    endif()
    string(APPEND content
      "add_test([=[${suite}]=] ${command} [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY \"${TEST_DIRECTORY}\"\n"
      "  SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==])\n")
    list(APPEND names "${suite}")
  endif()
endforeach()
if(NOT names)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite")
endif()
string(APPEND content "set(${TEST_TARGET}_TESTS [==[${names}]==])\n")
file(WRITE "${OUTPUT}.new" "${content}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
