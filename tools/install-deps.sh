#!/usr/bin/env bash
# Installs the Debian packages QRTExport needs to build, run and test.
# Idempotent: quiet when everything is present (with --test-servers, one line on the Firebird 4.0 chroot);
# runs apt-get update only when something is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build make pkg-config
  googletest libgtest-dev
  qt6-base-dev qt6-translations-l10n libqt6svg6 qt6-tools-dev qt6-l10n-tools
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-server firebird3.0-utils
  qtkeychain-qt6-dev gnome-keyring dbus dbus-x11 libsecret-tools
  xvfb xauth fonts-dejavu-core imagemagick xdotool
  strace valgrind
  libxlsxwriter-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev python3-openpyxl python3-pandas
  libmatio-dev zlib1g-dev octave python3-scipy python3-h5py
  libreoffice-calc-nogui
  dpkg-dev lintian groff-base
  clang libclang-rt-14-dev
  debootstrap
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  # The server package would start a system-wide service on installation; tests start their own.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# With --test-servers: Debian 13's Firebird 4.0 server for the 4.0 server tests, in a chroot kept on the
# machine: made on the first run only (it prints the time that took). Only `make test` asks for it. Where it
# cannot be made (no root, no archive) the 4.0 cases skip and say why; under CI that fails the run instead,
# so a CI run never passes without them.
if [ "${1:-}" = "--test-servers" ]; then
  chroot_script=$(dirname "$0")/make-fb4-chroot.sh
  if [ -f "$("$chroot_script" --dir)/.qrt-ready" ]; then
    "$chroot_script"
  elif ! $SUDO "$chroot_script"; then
    [ -n "${CI:-}" ] && exit 1
    echo "install-deps.sh: no Firebird 4.0 test server; its tests will be skipped" >&2
  fi
fi
