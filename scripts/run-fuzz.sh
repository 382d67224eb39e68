#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from its checked-in corpus (tests/fuzz/corpus/<target>),
# as many at once as asked. What a target finds new goes to <build>/found/<target>; its output to
# <build>/found/<target>.log, printed in full when the target fails.
#
# Inputs may be as long as FUZZ_MAX_LEN bytes (256 KB by default): outside input nests deep and
# runs long (a page's argument of a hundred thousand brackets, a reply of megabytes), and without
# the bound libFuzzer keeps to about the size of the largest seed. Next to the checked-in seeds
# (which hold the deeply nested ones) each target also starts from long ones made here: every seed
# repeated to at least FUZZ_LONG_SEED bytes (32 KB: longer ones slow every run of the slower
# targets down to a few hundred in their time), into <build>/seeds/<target>.
# usage: run-fuzz.sh <build folder> <seconds> <jobs> <target>...
set -euo pipefail
build=$1 seconds=$2 jobs=$3
shift 3
export FUZZ_MAX_LEN=${FUZZ_MAX_LEN:-262144}
export FUZZ_LONG_SEED=${FUZZ_LONG_SEED:-32768}

make_long_seeds() {
  local target=$1 seeds="$build/seeds/$1" seed long
  rm -rf "$seeds"
  mkdir -p "$seeds"
  for seed in "tests/fuzz/corpus/$target"/*; do
    [ -s "$seed" ] && [ "$(stat -c %s "$seed")" -lt "$FUZZ_LONG_SEED" ] || continue
    long="$seeds/long-$(basename "$seed")"
    cp "$seed" "$long"
    # Doubled until long enough, then cut to the longest input.
    while [ "$(stat -c %s "$long")" -lt "$FUZZ_LONG_SEED" ]; do
      cat "$long" "$long" > "$long.twice" && mv "$long.twice" "$long"
    done
    truncate -s "<$FUZZ_MAX_LEN" "$long"
  done
}

run_one() {
  local build=$1 seconds=$2 target=$3
  local log="$build/found/$target.log"
  mkdir -p "$build/found/$target"
  if "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$FUZZ_MAX_LEN" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 \
       "$build/found/$target" "tests/fuzz/corpus/$target" "$build/seeds/$target" > "$log" 2>&1; then
    echo "== $target, $seconds s: $(grep -m1 '^Done' "$log" || echo done)"
  else
    cat "$log"
    echo "== $target FAILED (its output is above and in $log)"
    return 1
  fi
}
export -f run_one

for target in "$@"; do
  make_long_seeds "$target"
done
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2" "$3"' _ "$build" "$seconds" {}
