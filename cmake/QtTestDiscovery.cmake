# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# orlith_discover_qtests(<target> [ENVIRONMENT <list>] [TIMEOUT <seconds>])
#
# Makes every test function of a Qt Test executable a ctest test of its own,
# named <target>.<function>, so that ctest spreads a long window test over the
# cores and reports each function by name. As gtest_discover_tests does in its
# PRE_TEST mode, the list is asked of the built executable (`-functions`) when
# ctest runs, and asked again only when the executable is newer than the list:
# a new test function needs no change here.
function(orlith_discover_qtests target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.txt")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
  # The environment goes into the generated file as one quoted list.
  string(REPLACE ";" "\\;" environment "${ARG_ENVIRONMENT}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(executable \"$<TARGET_FILE:${target}>\")
set(list_file \"${list_file}\")
if(NOT EXISTS \"\${executable}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS \"\${list_file}\" OR \"\${executable}\" IS_NEWER_THAN \"\${list_file}\")
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -E env ${ARG_ENVIRONMENT} \"\${executable}\" -functions
    OUTPUT_VARIABLE functions RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"${target} -functions failed (\${status})\")
  endif()
  file(WRITE \"\${list_file}\" \"\${functions}\")
endif()
file(STRINGS \"\${list_file}\" functions REGEX \"\\\\(\\\\)$\")
foreach(function IN LISTS functions)
  string(REGEX REPLACE \"\\\\(\\\\)$\" \"\" function \"\${function}\")
  add_test(${target}.\${function} \"\${executable}\" \"\${function}\")
  set_tests_properties(${target}.\${function} PROPERTIES
    ENVIRONMENT \"${environment}\" TIMEOUT ${ARG_TIMEOUT})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
