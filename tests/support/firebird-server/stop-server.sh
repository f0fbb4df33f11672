#!/usr/bin/env bash
# Stops the private Firebird server of STATE_DIR.
#   stop-server.sh STATE_DIR        stop it and remove its folders
#   stop-server.sh STATE_DIR keep   stop it only (for a restart)
set -euo pipefail
state=$1
mode=${2:-remove}
[ -f "$state/server.env" ] || exit 0
root=""
# shellcheck disable=SC1091
. "$state/server.env"
if [ -f "$state/server.pid" ]; then
  pid=$(cat "$state/server.pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$state/server.pid"
fi
if [ "$mode" = remove ]; then
  chroot_dir=$("$(dirname "$0")/../../../tools/make-fb4-chroot.sh" --dir)
  case "$root" in /tmp/qrt-fbserver.* | "$chroot_dir"/qrt-servers/qrt-fbserver.*) rm -rf "$root" ;; esac
  rm -rf "$state"
fi
