#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from its checked-in corpus (tests/fuzz/corpus/<target>),
# as many at once as asked. What a target finds new goes to <build>/found/<target>; its output to
# <build>/found/<target>.log, printed in full when the target fails.
# usage: run-fuzz.sh <build folder> <seconds> <jobs> <target>...
set -euo pipefail
build=$1 seconds=$2 jobs=$3
shift 3

run_one() {
  local build=$1 seconds=$2 target=$3
  local log="$build/found/$target.log"
  mkdir -p "$build/found/$target"
  if "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "$build/found/$target" "tests/fuzz/corpus/$target" > "$log" 2>&1; then
    echo "== $target, $seconds s: $(grep -m1 '^Done' "$log" || echo done)"
  else
    cat "$log"
    echo "== $target FAILED (its output is above and in $log)"
    return 1
  fi
}
export -f run_one

printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2" "$3"' _ "$build" "$seconds" {}
