#!/bin/bash
# Measures the window's start under Xvfb (launch to the first visible window, polled every
# 10 ms) and the delay from Enter to the painted result.
#   scripts/startup_time.sh [--build DIR] [RUNS]      default: 20 runs
set -euo pipefail
# shellcheck source=scripts/release_build.sh
source "$(dirname "$0")/release_build.sh" startup "$@"
runs="${args[0]:-20}"
release_build kalmor kalmor_latency_probe

n=90
while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
display=:$n
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
scratch=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export DISPLAY="$display"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  (cd "$scratch" && exec "$build/bin/kalmor") &
  app=$!
  until xdotool search --onlyvisible --name '^Kalmor Calculator$' >/dev/null 2>&1; do
    sleep 0.01
  done
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
  kill "$app"
  wait "$app" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
echo "Launch to visible window over $runs runs: min $(echo "$sorted" | head -1) ms, median $median ms, max $(echo "$sorted" | tail -1) ms"
(cd "$scratch" && "$build/bin/kalmor_latency_probe") 2>/dev/null
