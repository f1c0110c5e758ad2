#!/bin/bash
# Renders every state of the window and its dialogs to PNG files (offscreen) and refreshes the
# README's screenshot.
#   scripts/screenshots.sh [--build DIR] [OUTPUT_DIR]      default: build/screenshots/png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/screenshots"
if [[ "${1:-}" == --build ]]; then
  build=$(realpath -m "${2:?--build needs a directory}")
  shift 2
fi
out="${1:-$build/png}"
"$root/scripts/deps.sh" test >&2
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=ON >/dev/null
fi
cmake --build "$build" --target kalmor_screenshots -j "$(nproc)" >&2
rm -rf "$out"
mkdir -p "$out"
# A German number format, as on the systems the window was drawn for.
QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8 "$build/bin/kalmor_screenshots" "$out" 2> >(grep -v 'does not support' >&2)
cp "$out/07-mode-diff.png" "$root/data/screenshots/kalmor.png"
echo "Screenshots in $out; README picture: data/screenshots/kalmor.png" >&2
