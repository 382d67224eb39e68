cmake_minimum_required(VERSION 3.25)
# Reads the compile commands of a configured build and fails unless the app's own sources compile
# with the flags their build type is meant to have. Run by the build_flags test:
#   cmake -DCOMMANDS=<build>/compile_commands.json -DBUILD_TYPE=<type> -DSOURCE=<a source file> -P ...
# The flags each build type is meant to have, as the Makefile's commands intend them. A build type
# not named here (the sanitizer builds set their own flags on the command line) is not checked.
set(meant_Check -O1 -g1 -DNDEBUG)
set(meant_RelWithDebInfo -O2 -g -DNDEBUG)

if(NOT DEFINED meant_${BUILD_TYPE})
  message(STATUS "build type '${BUILD_TYPE}' has no meant flags here; nothing to check")
  return()
endif()

file(READ "${COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(found "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(file STREQUAL SOURCE)
    string(JSON found GET "${commands}" ${i} command)
    break()
  endif()
endforeach()
if(found STREQUAL "")
  message(FATAL_ERROR "no compile command for ${SOURCE} in ${COMMANDS}")
endif()

separate_arguments(words UNIX_COMMAND "${found}")
foreach(flag IN LISTS meant_${BUILD_TYPE})
  if(NOT flag IN_LIST words)
    message(FATAL_ERROR "${SOURCE} compiles without ${flag} in the ${BUILD_TYPE} build:\n${found}")
  endif()
endforeach()
foreach(flag IN ITEMS -O0)
  if(flag IN_LIST words)
    message(FATAL_ERROR "${SOURCE} compiles with ${flag} in the ${BUILD_TYPE} build:\n${found}")
  endif()
endforeach()
message(STATUS "${SOURCE}: ${BUILD_TYPE} flags ${meant_${BUILD_TYPE}} in use")
