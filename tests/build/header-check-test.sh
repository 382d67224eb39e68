#!/usr/bin/env bash
# The header check on a small project of its own, built again after each change of one header: a
# header that reads the JSON library gets it precompiled, and a header that stops including what it
# uses (an outside header it precompiled before, or a project header) fails the check as it would
# without the precompiled header, with no configure run in between.
# Usage: header-check-test.sh SOURCE_ROOT CXX_COMPILER
set -uo pipefail
root="${1:?source root}"
compiler="${2:?C++ compiler}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/cmake" "$scratch/Src"
cp "$root/cmake/HeaderCheck.cmake" "$root/cmake/check-syntax.sh" "$scratch/cmake/"
cat >"$scratch/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.20)
project(header_check_case CXX)
set(CMAKE_CXX_STANDARD 20)
include(cmake/HeaderCheck.cmake)
file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Src/*.h)
add_library(lib STATIC Src/Lib.cpp ${headers})
target_include_directories(lib PUBLIC ${PROJECT_SOURCE_DIR}/Src)
briarton_check_headers(lib)
PROJECT
printf '#include "Order.h"\n' >"$scratch/Src/Lib.cpp"
printf '#pragma once\n#include <nlohmann/json.hpp>\nnamespace t { using Json = nlohmann::json; }\n' >"$scratch/Src/Json.h"
for name in Order Bill Stay; do
    printf '#pragma once\n#include "Json.h"\nnamespace t { Json %s(); }\n' "${name,,}" >"$scratch/Src/$name.h"
done

cmake -S "$scratch" -B "$scratch/build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >/dev/null || exit 1
if ! said=$(cmake --build "$scratch/build" --target briarton_header_check 2>&1); then
    echo "FAIL: the headers as written should pass the check:"; echo "$said" | sed 's/^/    /'; exit 1
fi
if ! ls "$scratch"/build/CMakeFiles/lib_headers_with_nlohmann_json_hpp.dir/cmake_pch.hxx.[gp]ch >/dev/null 2>&1; then
    echo "FAIL: the four headers that read the JSON library share no precompiled header"; exit 1
fi

failures=0
# header | the include line taken out of it
while IFS='|' read -r header line; do
    [ -n "$header" ] || continue
    target="$scratch/Src/$header"
    cp "$target" "$scratch/kept"
    grep -vxF "$line" "$scratch/kept" >"$target"
    said=$(cmake --build "$scratch/build" --target briarton_header_check 2>&1)
    status=$?
    mv "$scratch/kept" "$target"
    [ "$status" -ne 0 ] && grep -qF "Src/$header:" <<<"$said" && continue
    echo "FAIL: $header without $line should fail the check, naming it; the check says:"
    echo "$said" | sed 's/^/    /'
    failures=$((failures + 1))
done <<'CASES'
Json.h|#include <nlohmann/json.hpp>
Order.h|#include "Json.h"
CASES
[ "$failures" -eq 0 ]
