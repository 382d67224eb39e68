# Every header compiles on its own: the unity build compiles several sources as one, so a header
# that forgets an include it needs still builds there, behind whatever came before it. For each
# header of a target this makes a source that includes that header alone, checked with the target's
# flags (never as one unity file) in an object library outside the default build. The check needs no
# code: each source is only parsed (cmake/check-syntax.sh), which also keeps the compiler cache out.
# Where clang is installed it does the parsing, with the same flags and the same standard library:
# it parses these Qt-heavy sources in about two thirds of the time GCC takes, and whether a header
# includes what it uses does not depend on the compiler that reads it.
# The target briarton_header_check checks them all; `make test` builds it together with the rest.
add_custom_target(briarton_header_check)
find_program(BRIARTON_CHECK_PARSER NAMES clang++ clang++-14 DOC "The compiler that parses the header check's sources")
if(BRIARTON_CHECK_PARSER)
  set(BRIARTON_CHECK_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/check-syntax.sh;--parser=${BRIARTON_CHECK_PARSER}")
else()
  set(BRIARTON_CHECK_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/check-syntax.sh")
endif()

# The headers among the sources, each compiled with what the target uses.
function(briarton_check_headers target)
  get_target_property(sources ${target} SOURCES)
  briarton_check_header_files(${target}_headers "${sources}")
  target_link_libraries(${target}_headers PRIVATE ${target})
endfunction()

# The headers of a module loaded on first use (one that has any), which no library target can lend
# its flags: compiled with the include folder and libraries given.
function(briarton_check_module_headers name include_dir)
  file(GLOB headers CONFIGURE_DEPENDS ${include_dir}/Platform/Qt/Modules/${name}/*.h)
  briarton_check_header_files(briarton_${name}_headers "${headers}")
  target_include_directories(briarton_${name}_headers PRIVATE ${include_dir})
  target_link_libraries(briarton_${name}_headers PRIVATE ${ARGN})
endfunction()

function(briarton_check_header_files check sources)
  set(checks)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR}/Src ${source})
      string(MAKE_C_IDENTIFIER ${header} stem)
      set(check_source ${CMAKE_BINARY_DIR}/header_check/${stem}.cpp)
      file(CONFIGURE OUTPUT ${check_source} CONTENT "#include \"${header}\"\n")
      list(APPEND checks ${check_source})
    endif()
  endforeach()
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${checks})
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    CXX_COMPILER_LAUNCHER "${BRIARTON_CHECK_LAUNCHER}")
  add_dependencies(briarton_header_check ${check})
endfunction()
