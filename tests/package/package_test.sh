#!/bin/bash
# The Debian package built from this build tree: lintian finds no error, no warning and no
# pedantic note, and
# the installed files are there and valid. Exit 77 (skipped) when the tools are missing.
#   tests/package/package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
deb=$("$source_dir/scripts/package.sh" --build "$build_dir" --out "$out" 2>/dev/null)
[[ "$(basename "$deb")" =~ ^kalmor_[0-9.]+_[a-z0-9]+\.deb$ ]]
# Pedantic too: the programs and the PNG module carry no unneeded section.
lintian --pedantic --fail-on error,warning,pedantic "$deb"

dpkg-deb -x "$deb" "$out/root"
share="$out/root/usr/share"
for file in usr/bin/kalmor usr/bin/kalmor-cli \
            usr/share/icons/hicolor/scalable/apps/org.example.kalmor_calculator.svg \
            usr/share/doc/kalmor/hilfe/hilfe.html usr/share/doc/kalmor/copyright \
            usr/share/man/man1/kalmor.1.gz usr/share/man/man1/kalmor-cli.1.gz; do
  [[ -s "$out/root/$file" ]] || { echo "missing in the package: $file"; exit 1; }
done
desktop-file-validate "$share/applications/org.example.kalmor_calculator.desktop"
appstreamcli validate --no-net "$share/metainfo/org.example.kalmor_calculator.metainfo.xml"
version=$(basename "$deb" | cut -d_ -f2)
grep -q "<release version=\"$version\"" "$share/metainfo/org.example.kalmor_calculator.metainfo.xml" ||
  { echo "the metainfo lists no release $version"; exit 1; }
grep -q "<screenshot type=\"default\">" "$share/metainfo/org.example.kalmor_calculator.metainfo.xml" ||
  { echo "the metainfo lists no screenshot"; exit 1; }
"$out/root/usr/bin/kalmor-cli" --version | grep -qx "kalmor-cli (Kalmor Calculator) $version"
echo "$(basename "$deb"): lintian clean, files valid"
