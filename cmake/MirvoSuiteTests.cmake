# CTest runs each test suite of a test program as one test: one process for all cases of the suite. A window
# test's process spends about a second on starting Qt, the QML engine and the first window before its first
# case; once per suite instead of once per case, that is minutes less for the UI tests on two cores.
#
#   mirvo_suite_tests(<target> [EXECUTOR <program>] [PROPERTIES <test properties …>]
#                     [LOCKED_SUITES <suite …>] [LOCK <resource lock>] [CASE_COST <n>])
#
# The suites are listed when CTest starts (`--gtest_list_tests`), so a new suite needs no new configure. A
# suite named in LOCKED_SUITES also holds the resource lock LOCK. A single case still runs on its own through
# the program itself, e.g. `tools/with-own-display.sh build/tests/test_ui --gtest_filter='WeekPage.Saves*'`.
function(mirvo_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXECUTOR;LOCK;CASE_COST" "PROPERTIES;LOCKED_SUITES")
  if(NOT arg_CASE_COST)
    set(arg_CASE_COST 1)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(executable "$<TARGET_FILE:${target}>")
  # Written as CTest script code: the suites come from the program at test time.
  set(content "set(executable [==[${executable}]==])
set(executor [==[${arg_EXECUTOR}]==])
set(properties [==[${arg_PROPERTIES}]==])
set(case_cost ${arg_CASE_COST})
if(NOT EXISTS \"\${executable}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
execute_process(COMMAND \"\${executable}\" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(WARNING \"${target} --gtest_list_tests failed (\${result}): \${errors}\")
  add_test(${target}_NOT_LISTED ${target}_NOT_LISTED)
  return()
endif()
string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
set(suites)
foreach(line IN LISTS lines)
  # A suite line has no indentation and ends with a dot, before an optional comment on its type parameter;
  # its cases follow indented.
  if(line MATCHES \"^([^ #][^ ]*)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    list(APPEND suites \"\${suite}\")
    set(\"cases_\${suite}\" 0)
  elseif(line MATCHES \"^  [^ ]\" AND suite)
    math(EXPR \"cases_\${suite}\" \"\${cases_\${suite}} + \${case_cost}\")
  endif()
endforeach()
foreach(suite IN LISTS suites)
  add_test(\"\${suite}\" \${executor} \"\${executable}\" \"--gtest_filter=\${suite}.*\")
  # The suites with the most cases (weighted by what a case of the program costs) start first, so that no
  # long one is left to run alone at the end.
  set_tests_properties(\"\${suite}\" PROPERTIES WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
                       COST \"\${cases_\${suite}}\" \${properties})
  list(FIND locked_suites \"\${suite}\" locked)
  if(locked GREATER -1)
    set_tests_properties(\"\${suite}\" PROPERTIES RESOURCE_LOCK [==[${arg_LOCK}]==])
  endif()
endforeach()
")
  string(REPLACE ";" "\\;" locked "${arg_LOCKED_SUITES}")
  set(content "set(locked_suites \"${locked}\")\n${content}")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
