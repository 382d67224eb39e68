# Precompiled headers: the heavy library headers that most files of a family read, parsed once per
# family of targets instead of once per file. One header per family:
#   briarton_test_support  the standard library, the JSON library, spdlog and fmt, GoogleTest and
#                          GoogleMock; the core tests, the local community server and the
#                          benchmarks reuse it, built once
# The core library has none: its files are small and spend their time instantiating templates,
# not parsing, so loading a header of that size cost gcc more than it saved. With none, no Qt
# header can reach the core through one either.
# Only angle-bracket headers from outside the project go here, so that a change in the project's
# own headers never rebuilds them. A file still includes what it uses, as if there were none.

set(BRIARTON_PCH_LIBS
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <deque> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <unordered_map>
  <utility> <vector>
  <nlohmann/json.hpp>
  <spdlog/spdlog.h>
  <fmt/format.h>)

set(BRIARTON_PCH_TEST
  <gtest/gtest.h>
  <gmock/gmock.h>)

# clang writes the build time into a precompiled header unless told not to, and a header that
# ccache restores then no longer matches.
function(briarton_pch_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# A family's own precompiled header, from the lists above.
function(briarton_precompile target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
  briarton_pch_options(${target})
endfunction()

# The other targets of a family: they use the header their family's first target built.
function(briarton_reuse_precompiled from)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${from})
    briarton_pch_options(${target})
  endforeach()
endfunction()

# The tests' own code (the test programs' sources, not their support and the local community server,
# which serve every test as the app's code does) is compiled unoptimised in the builds that run the
# tests: its files are macro-expanded assertions and fixtures that gcc spends most of its time
# optimising (a batch of the network tests took 2.5 times as long at -O1 as at -O0), while the
# time a test takes is spent in the code it drives, which keeps the build's own flags. gcc takes a
# precompiled header only from a compilation at the same optimisation level.
function(briarton_test_code)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Check,Debug>:-O0>)
  endforeach()
endfunction()
