#!/bin/bash
# Formats the C++ sources of the tree with the repository's .clang-format.
#   scripts/format.sh          formats every file in place
#   scripts/format.sh --check  changes nothing; fails naming the files that are not formatted
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/deps.sh)" >&2; exit 1; }

cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if ! $check; then
  clang-format -i -- "${files[@]}"
  exit 0
fi
unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror -- "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if ((${#unformatted[@]})); then
  printf 'Not formatted: %s\n' "${unformatted[@]}" >&2
  echo "Fix with: scripts/format.sh" >&2
  exit 1
fi
