# Every header compiles on its own: the unity build compiles several sources as one, so a header
# that forgets an include it needs still builds there, behind whatever came before it. For each
# header of a target this makes a source that includes that header alone, checked with the target's
# flags (never as one unity file) in an object library outside the default build. The check needs no
# code: each source is only parsed (cmake/check-syntax.sh), which also keeps the compiler cache out.
# Where clang is installed it does the parsing, with the same flags and the same standard library:
# it parses these Qt-heavy sources in about two thirds of the time GCC takes, and whether a header
# includes what it uses does not depend on the compiler that reads it.
#
# Most of a check's time goes on a few heavy outside headers (the JSON library, the logger, Qt's
# widgets) that nearly every source reads again. Each header is checked with a precompiled header
# made of exactly the heavy outside headers (the anchors below) that it reads anyway through its own
# includes, so that the check only reads them earlier. An outside header is include-guarded and
# stands alone, so that changes no verdict, except for a header that uses a name before its own
# include line that brings it (directly or through a project header): that fault passes here, as in
# the unity build. A project header that the checked header reads is still checked alone with the
# anchors of its own includes, so what it forgets is found there. Headers are grouped by their set of
# anchors, one object library with its own precompiled header per set and target; a header with no
# anchor, or whose set too few share, is checked as before.
# What a header reads comes from a textual scan of include lines at configure time, following the
# project's own quoted includes through Src/ and the including header's folder as the targets'
# include paths do. An include under #if counts as read: no header has one around an anchor, and
# one would need the scan to learn the condition. Any scanned header that changes configures the
# build again, so that no check is given an anchor its header has stopped reading.
# The target briarton_header_check checks them all; `make test` builds it together with the rest.
add_custom_target(briarton_header_check)
find_program(BRIARTON_CHECK_PARSER NAMES clang++ clang++-14 DOC "The compiler that parses the header check's sources")
if(BRIARTON_CHECK_PARSER)
  set(BRIARTON_CHECK_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/check-syntax.sh;--parser=${BRIARTON_CHECK_PARSER}")
else()
  set(BRIARTON_CHECK_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/check-syntax.sh")
endif()

# The outside headers worth a precompiled header: those that cost the most to parse and that many
# headers read (measured with clang: each is seconds of a check that takes a few).
set(BRIARTON_CHECK_ANCHORS nlohmann/json.hpp spdlog/spdlog.h QWidget QScrollArea QObject QString)
# Fewer headers than this with the same anchors are checked without a precompiled header: making
# one costs about what it saves on two checks.
set(BRIARTON_CHECK_GROUP_MIN 3)

# The headers among the sources, each compiled with what the target uses.
function(briarton_check_headers target)
  get_target_property(sources ${target} SOURCES)
  briarton_check_header_files(${target}_headers "${sources}" "" ${target})
endfunction()

# The headers of a module loaded on first use (one that has any), which no library target can lend
# its flags: compiled with the include folder and libraries given.
function(briarton_check_module_headers name include_dir)
  file(GLOB headers CONFIGURE_DEPENDS ${include_dir}/Platform/Qt/Modules/${name}/*.h)
  briarton_check_header_files(briarton_${name}_headers "${headers}" ${include_dir} ${ARGN})
endfunction()

# The outside headers (angle-bracket includes) that `file` reads, its own and those of the project
# headers it includes, in `out`. Remembered per file for the configure run.
function(briarton_outside_includes file out)
  string(MAKE_C_IDENTIFIER "${file}" key)
  get_property(known GLOBAL PROPERTY briarton_reads_${key} SET)
  if(known)
    get_property(reads GLOBAL PROPERTY briarton_reads_${key})
    set(${out} "${reads}" PARENT_SCOPE)
    return()
  endif()
  # An include cycle ends here, as the include guard ends it.
  set_property(GLOBAL PROPERTY briarton_reads_${key} "")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(folder ${file} DIRECTORY)
  set(reads)
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*<([^>]+)>")
      list(APPEND reads ${CMAKE_MATCH_1})
    elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(name ${CMAKE_MATCH_1})
      foreach(base IN ITEMS ${PROJECT_SOURCE_DIR}/Src ${folder})
        get_filename_component(included ${base}/${name} ABSOLUTE)
        if(EXISTS ${included})
          briarton_outside_includes(${included} included_reads)
          list(APPEND reads ${included_reads})
          break()
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES reads)
  set_property(GLOBAL PROPERTY briarton_reads_${key} "${reads}")
  set(${out} "${reads}" PARENT_SCOPE)
endfunction()

# One object library `check` for the headers without a common set of anchors, and one more for each
# set of anchors read by enough headers, with those anchors precompiled.
function(briarton_check_header_files check sources include_dir)
  set(groups)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR}/Src ${source})
      string(MAKE_C_IDENTIFIER ${header} stem)
      set(check_source ${CMAKE_BINARY_DIR}/header_check/${stem}.cpp)
      file(CONFIGURE OUTPUT ${check_source} CONTENT "#include \"${header}\"\n")
      briarton_outside_includes(${source} reads)
      set(group)
      foreach(anchor IN LISTS BRIARTON_CHECK_ANCHORS)
        if(anchor IN_LIST reads)
          string(MAKE_C_IDENTIFIER ${anchor} anchor_id)
          string(APPEND group _${anchor_id})
        endif()
      endforeach()
      list(APPEND groups "with${group}")
      list(APPEND checks_with${group} ${check_source})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(plain)
  foreach(group IN LISTS groups)
    list(LENGTH checks_${group} size)
    if(group STREQUAL "with" OR size LESS BRIARTON_CHECK_GROUP_MIN)
      list(APPEND plain ${checks_${group}})
    else()
      set(anchors)
      foreach(anchor IN LISTS BRIARTON_CHECK_ANCHORS)
        string(MAKE_C_IDENTIFIER ${anchor} anchor_id)
        if(group MATCHES "_${anchor_id}(_|$)")
          list(APPEND anchors "<${anchor}>")
        endif()
      endforeach()
      briarton_check_object_library(${check}_${group} "${checks_${group}}" "${include_dir}" ${ARGN})
      target_precompile_headers(${check}_${group} PRIVATE ${anchors})
    endif()
  endforeach()
  if(plain)
    briarton_check_object_library(${check} "${plain}" "${include_dir}" ${ARGN})
  endif()
endfunction()

function(briarton_check_object_library check sources include_dir)
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${sources})
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    CXX_COMPILER_LAUNCHER "${BRIARTON_CHECK_LAUNCHER}")
  if(include_dir)
    target_include_directories(${check} PRIVATE ${include_dir})
  endif()
  target_link_libraries(${check} PRIVATE ${ARGN})
  add_dependencies(briarton_header_check ${check})
endfunction()
