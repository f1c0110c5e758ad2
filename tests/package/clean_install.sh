#!/bin/bash
# Installs the package without recommended packages into a fresh Debian root and starts the
# window there on a virtual X display: what the package depends on is all the window needs.
# Needs root, network access to a Debian mirror, mmdebstrap and Xvfb; not part of ctest.
#   tests/package/clean_install.sh PACKAGE.deb [SUITE]
set -euo pipefail
deb=$(realpath "${1:?usage: clean_install.sh PACKAGE.deb [SUITE]}")
suite="${2:-bookworm}"
for tool in mmdebstrap Xvfb chroot; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[[ $(id -u) -eq 0 ]] || { echo "skipped: needs root for the chroot"; exit 77; }
work=$(mktemp -d)
root="$work/root"
display=":$((RANDOM % 400 + 100))"
cleanup() {
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
  for dir in tmp/.X11-unix proc dev; do umount "$root/$dir" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A root with nothing but apt: the minimal system a user installs the package into.
mmdebstrap --variant=apt --mode=root "$suite" "$root" >"$work/mmdebstrap.log" 2>&1
cp "$deb" "$root/tmp/kalmor.deb"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount --bind /proc "$root/proc"
mount --bind /dev "$root/dev"
chroot "$root" apt-get update -q >/dev/null
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends /tmp/kalmor.deb >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
echo "installed without recommends: $(chroot "$root" dpkg-query -W -f '${binary:Package}\n' | wc -l) packages"

# The console calculator, then the window on the host's virtual display.
chroot "$root" kalmor-cli '2*21' | grep -qx 42
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -S "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
# The window runs until it is ended: alive after five seconds means it started.
set +e
chroot "$root" env DISPLAY="$display" HOME=/tmp QT_QPA_PLATFORM=xcb timeout 5 kalmor '1+1' \
  >"$work/window.log" 2>&1
status=$?
set -e
if [[ $status -ne 124 ]]; then
  echo "the window did not start (status $status):"
  cat "$work/window.log"
  exit 1
fi
echo "the window started on the xcb platform plugin without recommended packages"
