#!/usr/bin/env bash
# Makes the Debian 13 chroot that holds the Firebird 4.0 server of the 4.0 server tests, once per machine,
# and keeps it there for later runs.
#   make-fb4-chroot.sh         make it when it is missing (as root); prints the time it took, or one line
#                              saying that it is there
#   make-fb4-chroot.sh --dir   prints the chroot's folder only (the start script finds it there)
# Safe to run from several builds at once: a lock lets one make it, the others wait and find it made.
set -euo pipefail

dir=/var/cache/qrtexport/fb4-chroot
if [ "${1:-}" = --dir ]; then
  echo "$dir"
  exit 0
fi
ready=$dir/.qrt-ready

# The test servers' folders: $dir/qrt-servers on this machine is a link to the real folder that inside the
# chroot has the same path, so the tests and the server (which names its files by their real paths) name a
# database file alike, and its path inside holds no link (the server refuses modules reached through one).
server_folders() {
  local root=$1 inner=$1$dir/qrt-servers
  [ -d "$inner" ] && [ -L "$root/qrt-servers" ] && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  if [ -L "$root$dir" ]; then rm "$root$dir"; fi
  mkdir -p "$inner"
  chmod 1777 "$inner"
  ln -sfn "${dir#/}/qrt-servers" "$root/qrt-servers"
}

if [ -f "$ready" ]; then
  server_folders "$dir"
  echo "Firebird 4.0 test server chroot is there: $dir"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "make-fb4-chroot.sh: making $dir needs root (debootstrap, chroot)" >&2
  exit 1
fi

mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock -w 1800 9 || { echo "make-fb4-chroot.sh: $dir.lock stays held" >&2; exit 1; }
if [ -f "$ready" ]; then
  server_folders "$dir"
  echo "Firebird 4.0 test server chroot is there: $dir"
  exit 0
fi

# The same Debian archive this machine installs from (deb822 sources first, then a classic sources.list).
mirror=$(awk '$1 == "URIs:" && $2 ~ /\/debian\/?$/ { print $2; exit }' /etc/apt/sources.list.d/*.sources \
  2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' \
  /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

work=$dir.new
log=$(dirname "$dir")/fb4-chroot.log
echo "Making the Firebird 4.0 test server's chroot from $mirror (first run only, about a minute): $dir"
# debootstrap mounts these itself while it works and should unmount them; a failed run may leave them.
unmount_proc() {
  local m
  for m in dev/pts sys proc; do if mountpoint -q "$work/$m"; then umount "$work/$m"; fi; done
}
fail() {
  echo "make-fb4-chroot.sh: $1 (log: $log)" >&2
  tail -n 30 "$log" >&2 || true
  exit 1
}
trap unmount_proc EXIT
unmount_proc
rm -rf "$work"
start=$(date +%s)
: > "$log"

debootstrap --variant=minbase trixie "$work" "$mirror" >>"$log" 2>&1 || fail "debootstrap failed"

# The package's scripts start nothing (policy-rc.d 101); the server exits with code 2 without a localhost.
printf '#!/bin/sh\nexit 101\n' > "$work/usr/sbin/policy-rc.d"
chmod 755 "$work/usr/sbin/policy-rc.d"
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' > "$work/etc/hosts"

# /proc only while the package is installed and configured.
mount -t proc proc "$work/proc"
in_chroot() { chroot "$work" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@" >>"$log" 2>&1; }
in_chroot apt-get update -qq || fail "apt-get update in the chroot failed"
in_chroot apt-get install -y -qq --no-install-recommends firebird4.0-server firebird4.0-utils ||
  fail "installing firebird4.0-server in the chroot failed"
in_chroot apt-get clean || true
unmount_proc
rm -f "$work/usr/sbin/policy-rc.d"

# Loopback only and the port in the package's files themselves; the tests' servers copy these files and
# write a port of their own into their copy of service-port.conf.
conf=$work/etc/firebird/4.0
[ -f "$conf/firebird.conf" ] || fail "no $conf/firebird.conf after installing"
sed -i -E 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*/RemoteBindAddress = 127.0.0.1/' "$conf/firebird.conf"
grep -q '^RemoteBindAddress = 127.0.0.1$' "$conf/firebird.conf" || fail "no RemoteBindAddress line to set"
# The chroot runs UTC like these machines; a zone of its own shows where the server's zone is used.
sed -i -E 's|^#?[[:space:]]*DefaultTimeZone[[:space:]]*=.*|DefaultTimeZone = Europe/Berlin|' "$conf/firebird.conf"
grep -q '^DefaultTimeZone = Europe/Berlin$' "$conf/firebird.conf" ||
  echo 'DefaultTimeZone = Europe/Berlin' >> "$conf/firebird.conf"
[ -f "$conf/service-port.conf" ] || fail "no $conf/service-port.conf after installing"
sed -i -E 's/^#?[[:space:]]*RemoteServicePort[[:space:]]*=.*/RemoteServicePort = 3050/' "$conf/service-port.conf"

server_folders "$work"

touch "$work/.qrt-ready"
mv "$work" "$dir"
echo "Firebird 4.0 test server chroot made in $(($(date +%s) - start)) s: $dir"
