#!/bin/bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for SECONDS seconds.
#   fuzz/run.sh SECONDS [TARGET...]   every target (or the named ones) for SECONDS each
# Environment: KALMOR_FUZZ_JOBS=N runs N fuzzing processes per target (default 1).
# Findings land in build/fuzz/findings/<target>/; the run fails when there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:?usage: fuzz/run.sh SECONDS [TARGET...]}"
shift
jobs="${KALMOR_FUZZ_JOBS:-1}"

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKALMOR_FUZZ=ON -DKALMOR_GUI=OFF -DKALMOR_TESTS=OFF >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in "$root"/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$build" --target "${build_targets[@]}" -j "$(nproc)" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
for t in "${targets[@]}"; do
  program="$build/bin/fuzz_$t"
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  # The command line and the formula share the tokens of the formula language.
  case "$t" in
    formula | command_line) dict=(-dict="$root/fuzz/formula.dict") ;;
    *) dict=() ; [[ -f "$root/fuzz/$t.dict" ]] && dict=(-dict="$root/fuzz/$t.dict") ;;
  esac
  parallel=()
  ((jobs > 1)) && parallel=(-fork="$jobs" -ignore_crashes=0)
  echo "fuzz_$t: ${seconds}s, ${jobs} process(es)"
  # New inputs go to the work corpus; the committed seeds are read only.
  if ! "$program" "$work" "$root/fuzz/corpus/$t" "${dict[@]}" "${parallel[@]}" \
      -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$findings/log.txt" 2>&1; then
    echo "fuzz_$t found a problem; see $findings/log.txt" >&2
    tail -n 30 "$findings/log.txt" >&2
    status=1
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' \
      "$findings/log.txt" | tr '\n' ' ' || true
    echo
  fi
done
exit "$status"
