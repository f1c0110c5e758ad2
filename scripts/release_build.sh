#!/bin/bash
# Shared start of the scripts that measure or draw a Release build: the --build DIR option,
# the packages, and the build of the targets they run. Sourced, not run:
#   source scripts/release_build.sh DEFAULT_DIR_NAME "$@"   sets root, build and args
#   release_build TARGET...
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/$1"
shift
if [[ "${1:-}" == --build ]]; then
  build=$(realpath -m "${2:?--build needs a directory}")
  shift 2
fi
# shellcheck disable=SC2034  # read by the sourcing script
args=("$@")

release_build() {
  "$root/scripts/deps.sh" test >&2
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=ON >/dev/null
  fi
  cmake --build "$build" --target "$@" -j "$(nproc)" >&2
}
