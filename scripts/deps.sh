#!/bin/bash
# Installs the Debian packages the project needs, when any is missing (sudo when not root).
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libedit-dev libboost-math-dev
          qt6-base-dev qt6-translations-l10n)
if [[ "${1:-build}" == test ]]; then
  packages+=(clang libclang-rt-14-dev libbenchmark-dev libmuparser-dev xvfb xauth
             desktop-file-utils appstream fonts-dejavu-core xdotool x11-utils clang-format
             qt6-svg-dev dpkg-dev lintian locales libmpfr-dev poppler-utils)
fi

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

# The tests run the programs under a German locale; a fresh machine has only C and POSIX.
german_locale() {
  [[ "${1:-build}" == test ]] || return 0
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  echo "Generating the locale de_DE.UTF-8" >&2
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  german_locale "${1:-build}"
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
german_locale "${1:-build}"
