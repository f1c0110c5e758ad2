#!/bin/bash
# Installs the Debian packages the project needs, when any is missing (sudo when not root).
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libedit-dev
          qt6-base-dev qt6-translations-l10n)
if [[ "${1:-build}" == test ]]; then
  packages+=(clang libclang-rt-14-dev libbenchmark-dev libmuparser-dev xvfb xauth
             desktop-file-utils appstream fonts-dejavu-core xdotool x11-utils clang-format
             qt6-svg-dev dpkg-dev lintian libmpfr-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
