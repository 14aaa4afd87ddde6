# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# The libraries that compute in extended precision (the type Extended of
# sim/extended.h): the core, the renderer and the tests' scenes.
#
# Extended is long double where that is the x87's 80-bit format, and the
# software type TSoftExtended elsewhere or with ORLITH_SOFT_EXTENDED; both give
# the same bits. So that the tests show it, a build with tests makes each of
# these libraries twice from its one list of sources: <name> as the build
# chooses, and <name>_soft_extended with ORLITH_SOFT_EXTENDED, linked to the
# soft variants of the libraries it uses. With the option on, the second name
# is the first library.
option(ORLITH_SOFT_EXTENDED
  "Compute in the software extended type even where long double is the x87 format" OFF)

# orlith_add_extended_library(<name> [STATIC] SOURCES <files...>
#                             [PUBLIC <libraries...>] [PRIVATE <libraries...>])
function(orlith_add_extended_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(type)
  if(ARG_STATIC)
    set(type STATIC)
  endif()

  add_library(${name} ${type} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(ORLITH_SOFT_EXTENDED)
    target_compile_definitions(${name} PUBLIC ORLITH_SOFT_EXTENDED)
  endif()

  if(NOT ORLITH_BUILD_TESTS)
    return()
  endif()
  if(ORLITH_SOFT_EXTENDED)
    add_library(${name}_soft_extended ALIAS ${name})
    return()
  endif()
  set(softPublic)
  foreach(library IN LISTS ARG_PUBLIC)
    if(TARGET ${library}_soft_extended)
      list(APPEND softPublic ${library}_soft_extended)
    else()
      list(APPEND softPublic ${library})
    endif()
  endforeach()
  add_library(${name}_soft_extended ${type} ${ARG_SOURCES})
  target_include_directories(${name}_soft_extended PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_soft_extended PUBLIC ${softPublic} PRIVATE ${ARG_PRIVATE})
  target_compile_definitions(${name}_soft_extended PUBLIC ORLITH_SOFT_EXTENDED)
endfunction()
