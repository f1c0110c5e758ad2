#!/bin/bash
# Renders every state of the window and its dialogs to PNG files (offscreen) and refreshes the
# README's screenshot.
#   scripts/screenshots.sh [--build DIR] [OUTPUT_DIR]      default: build/screenshots/png
set -euo pipefail
# shellcheck source=scripts/release_build.sh
source "$(dirname "$0")/release_build.sh" screenshots "$@"
out="${args[0]:-$build/png}"
release_build kalmor_screenshots
rm -rf "$out"
mkdir -p "$out"
# A German number format, as on the systems the window was drawn for.
QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8 "$build/bin/kalmor_screenshots" "$out" 2> >(grep -v 'does not support' >&2)
cp "$out/07-mode-diff.png" "$root/data/screenshots/kalmor.png"
cp "$out/18-curve-analysis.png" "$root/data/screenshots/kurvendiskussion.png"
cp "$out/19-graph.png" "$root/data/screenshots/graph.png"
cp "$out/11-syntax-error.png" "$root/data/screenshots/fehler.png"
cp "$out/13-history-search.png" "$root/data/screenshots/historie.png"
echo "Screenshots in $out; README pictures in data/screenshots/" >&2
