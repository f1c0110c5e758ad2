#!/bin/bash
# Builds the Debian package kalmor_VERSION_amd64.deb: the window, the console calculator, the
# icon, the desktop file, the AppStream metainfo, the help and the manual pages.
#   scripts/package.sh [--build DIR] [--out DIR]
# --build DIR  the build tree to configure and install from (default build/package, made
#              afresh from the source tree in Release with Debian's hardening flags)
# --out DIR    where the package lands (default: the source tree's top)
# Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
out="$root"
while (($#)); do
  case "$1" in
    --build) build=$(realpath -m "${2:?--build needs a directory}"); shift 2 ;;
    --out) out=$(realpath -m "${2:?--out needs a directory}"); shift 2 ;;
    *) echo "usage: scripts/package.sh [--build DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done

version=$(sed -n 's/^project(KalmorCalculator VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
package="kalmor_${version}_${arch}.deb"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS" \
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kalmor kalmor-cli -j "${KALMOR_JOBS:-$(nproc)}" >&2

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tree="$stage/tree"
doc="$tree/usr/share/doc/kalmor"
DESTDIR="$tree" cmake --install "$build" --prefix /usr --strip >/dev/null
[[ -d "$doc" ]] || { echo "package.sh: $build installs no help into /usr/share/doc/kalmor" >&2; exit 1; }
# The programs and the PNG module keep nothing a program does not need to run.
mapfile -t modules < <(find "$tree/usr/lib" -name '*.so' -type f 2>/dev/null | sort)
for program in "$tree"/usr/bin/* "${modules[@]}"; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
done
# The help, registered with doc-base.
mkdir -p "$tree/usr/share/doc-base"
cat >"$tree/usr/share/doc-base/kalmor.kalmor-hilfe" <<EOF
Document: kalmor-hilfe
Title: Kalmor Calculator Hilfe
Author: The Kalmor Calculator developers
Abstract: Bedienung des Formelrechners Kalmor Calculator: Formeln, Funktionen,
 Variablen, Rechenarten und Tasten.
Section: Science/Mathematics

Format: HTML
Index: /usr/share/doc/kalmor/hilfe/hilfe.html
Files: /usr/share/doc/kalmor/hilfe/hilfe.html
EOF
gzip -9n "$tree"/usr/share/man/man1/*.1

# Native package: its changelog is the Debian one, its copyright the project's licence.
mkdir -p "$doc"
date=$(date -R -u -d "@${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}")
cat >"$stage/changelog" <<EOF
kalmor (${version}) unstable; urgency=medium

  * Release ${version}: the window, the console calculator and all seven
    calculation modes.

 -- Kalmor Calculator developers <support@kalmor-calculator.example.org>  ${date}
EOF
gzip -9nc "$stage/changelog" >"$doc/changelog.gz"
{
  cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Kalmor Calculator
Source: https://kalmor-calculator.example.org

Files: *
Copyright: 2026 The Kalmor Calculator developers
License: Expat

License: Expat
EOF
  # The licence text after its title, each line indented, blank lines as " .".
  sed -n '/^Permission/,$p' "$root/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"

find "$tree" -type d -exec chmod 0755 {} +
find "$tree" -type f -exec chmod 0644 {} +
chmod 0755 "$tree/usr/bin/"*

# Dependencies from the libraries the programs link.
mkdir -p "$stage/debian" "$tree/DEBIAN"
printf 'Source: kalmor\n\nPackage: kalmor\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O "$tree/usr/bin/kalmor" "$tree/usr/bin/kalmor-cli" \
            "${modules[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
# The window's platform plugin (xcb) ships in libqt6gui6 itself on Debian, a dependency of
# its own, so no Recommends is needed for the window to start
# (tests/package/clean_install.sh shows it in a fresh root).
size=$(du -sk --apparent-size "$tree" | cut -f1)
cat >"$tree/DEBIAN/control" <<EOF
Package: kalmor
Version: ${version}
Architecture: ${arch}
Maintainer: Kalmor Calculator developers <support@kalmor-calculator.example.org>
Installed-Size: ${size}
Depends: ${depends}
Recommends: qt6-translations-l10n
Section: math
Priority: optional
Homepage: https://kalmor-calculator.example.org
Description: formula calculator with symbolic derivatives and integrals
 Kalmor Calculator is a keyboard-friendly desktop formula calculator with a
 German user interface. It evaluates formulas with numbers, variables,
 operators and 33 built-in functions in 80-bit extended precision.
 .
 It simplifies formulas symbolically, forms derivatives of any order and
 antiderivatives, solves equations by Newton iteration and computes numerical
 derivatives and Simpson integrals. Variables and the history are kept
 between runs. The console calculator kalmor-cli runs the same engine from a
 shell.
EOF
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 0644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$tree" "$out/$package" >/dev/null
echo "$out/$package"
