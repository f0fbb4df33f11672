#!/usr/bin/env bash
# Starts a private Firebird server on 127.0.0.1 for the server tests.
#   start-server.sh STATE_DIR          set up a fresh server (own configuration, security database and
#                                      SYSDBA password), then start it on a free port
#   start-server.sh STATE_DIR restart  start the server of STATE_DIR again on the same port
# QRT_FB_SERVER_VERSION=4 (when set up fresh) runs Debian 13's Firebird 4.0 server of the chroot that
# tools/make-fb4-chroot.sh makes, as root; without that chroot, or without root, it starts nothing and
# says why in server.env (`unavailable=`), and the tests skip. Unset or 3: this machine's 3.0 server.
# STATE_DIR/server.env tells the tests the port and the folders; STATE_DIR/sysdba.pw (mode 600) holds the
# password. The password is never printed.
set -euo pipefail
state=$1
mode=${2:-fresh}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$mode" = restart ]; then
  unavailable=""
  # shellcheck disable=SC1091
  . "$state/server.env"
  [ -z "$unavailable" ] || exit 0
  version=${version:-3}
else
  version=${QRT_FB_SERVER_VERSION:-3}
fi

case "$version" in
  3)
    fbhome=/usr/lib/x86_64-linux-gnu/firebird/3.0
    [ -d "$fbhome" ] || fbhome=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0
    security=/var/lib/firebird/3.0/system/security3.fdb
    isql="isql-fb"
    tmp=/tmp
    in_root=()
    server=/usr/sbin/firebird
    # As root, the server and its files belong to the user firebird, as in the package's own service.
    owner=()
    if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
      owner=(firebird firebird)
      in_root=(setpriv --reuid=firebird --regid=firebird --init-groups --)
    fi
    ;;
  4)
    chroot_dir=$("$here/../../../tools/make-fb4-chroot.sh" --dir)
    unavailable=""
    if [ ! -f "$chroot_dir/.qrt-ready" ]; then
      unavailable="no Firebird 4.0 chroot at $chroot_dir (tools/make-fb4-chroot.sh makes it, as root)"
    elif [ "$(id -u)" -ne 0 ]; then
      unavailable="the Firebird 4.0 server of $chroot_dir runs through chroot, which needs root"
    fi
    if [ -n "$unavailable" ]; then
      echo "Firebird 4.0 server not started: $unavailable" >&2
      rm -rf "$state"
      mkdir -p "$state"
      printf "version=4\nunavailable='%s'\n" "$unavailable" > "$state/server.env"
      exit 0
    fi
    fbhome=/usr/lib/x86_64-linux-gnu/firebird/4.0
    security=/var/lib/firebird/4.0/system/security4.fdb
    # The binaries themselves: the package's wrappers in /usr/bin and /usr/sbin set FIREBIRD to its root.
    isql=/usr/lib/firebird/4.0/bin/isql-fb
    server=/usr/lib/firebird/4.0/bin/firebird
    # Folders under "$chroot_dir/qrt-servers" have the same path outside, for the tests, and inside, for
    # the server (make-fb4-chroot.sh).
    tmp=$chroot_dir/qrt-servers
    [ -d "$tmp/" ] || { echo "start-server.sh: no $tmp (tools/make-fb4-chroot.sh makes it)" >&2; exit 1; }
    uid=$(awk -F: '$1 == "firebird" { print $3 }' "$chroot_dir/etc/passwd")
    gid=$(awk -F: '$1 == "firebird" { print $4 }' "$chroot_dir/etc/passwd")
    owner=("$uid" "$gid")
    in_root=(chroot --userspec="$uid:$gid" --groups="$gid" "$chroot_dir" /usr/bin/env PATH=/usr/sbin:/usr/bin)
    ;;
  *)
    echo "start-server.sh: unknown QRT_FB_SERVER_VERSION '$version' (3 or 4)" >&2
    exit 1
    ;;
esac

port_in_use() { ss -ltnH "sport = :$1" | grep -q .; }
listening_on_loopback() { ss -ltnH "src 127.0.0.1 and sport = :$1" | grep -q .; }

free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 40000))
    port_in_use "$p" || { echo "$p"; return 0; }
  done
  echo "no free port found" >&2
  return 1
}

setup_root() {
  rm -rf "$state"
  mkdir -p "$state"
  chmod 700 "$state"
  root=$(mktemp -d "$tmp/qrt-fbserver.XXXXXX")
  mkdir -p "$root/lock" "$root/data"
  port=$(free_port)
  if [ "$version" = 3 ]; then
    for item in plugins intl UDF firebird.msg; do ln -s "$fbhome/$item" "$root/$item"; done
    cp "$security" "$root/security.fdb"
    # Address and port both from here: the server's -p would set the port and listen on every interface.
    cat > "$root/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $root/security.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
    ln -s "$fbhome/plugins.conf" "$root/plugins.conf"
  else
    # The package's own configuration (loopback, the zone of the chroot's firebird.conf) with this
    # server's security database, and its port in this server's copy of the included service-port.conf.
    # Its modules are copies: it refuses a plugin whose path leads through a link ("Actual module name does
    # not match requested").
    local item
    for item in "$chroot_dir$fbhome"/*; do
      case "${item##*/}" in
        firebird.conf | service-port.conf | databases.conf | security4.fdb | fb_guard) ;;
        plugins | intl) cp -r "$item" "$root/" ;;
        *) ln -s "$fbhome/${item##*/}" "$root/${item##*/}" ;;
      esac
    done
    cp "$chroot_dir$security" "$root/security.fdb"
    local conf=$chroot_dir/etc/firebird/4.0
    grep -q '^include service-port.conf$' "$conf/firebird.conf" || {
      echo "start-server.sh: the chroot's firebird.conf includes no service-port.conf" >&2
      return 1
    }
    sed -E "s|^[[:space:]]*SecurityDatabase[[:space:]]*=.*|SecurityDatabase = $root/security.fdb|" \
      "$conf/firebird.conf" > "$root/firebird.conf"
    sed -E "s|^[[:space:]]*RemoteServicePort[[:space:]]*=.*|RemoteServicePort = $port|" \
      "$conf/service-port.conf" > "$root/service-port.conf"
    grep -q "^RemoteServicePort = $port\$" "$root/service-port.conf" || {
      echo "start-server.sh: no RemoteServicePort line in the chroot's service-port.conf" >&2
      return 1
    }
  fi
  : > "$root/databases.conf"
  chmod 755 "$root"
  [ ${#owner[@]} -eq 0 ] || chown -R "${owner[0]}:${owner[1]}" "$root"

  # A password of our own for SYSDBA, set through the embedded engine on the private security database.
  local pw
  pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
  (umask 077; printf '%s' "$pw" > "$state/sysdba.pw")
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\nexit;\n" "$pw" |
    "${in_root[@]}" env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" \
      "$isql" -q -user SYSDBA "$root/security.fdb" >/dev/null

  cat > "$state/server.env" <<ENV
version=$version
root=$root
port=$port
ENV
}

[ "$mode" = restart ] || setup_root

"${in_root[@]}" env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" "$server" \
  >"$root/server.log" 2>&1 </dev/null &
echo $! > "$state/server.pid"
# A server that failed its checks is stopped by its id (the state stays for the fixture's clean-up).
stop_and_fail() { "$(dirname "$0")/stop-server.sh" "$state" keep; exit 1; }

for _ in $(seq 1 100); do
  if listening_on_loopback "$port"; then
    # Tests send traffic to loopback only, and the server must not be reachable from elsewhere either.
    if ss -ltnH "sport = :$port" | grep -qv "127\.0\.0\.1:$port"; then
      echo "Firebird server listens beyond 127.0.0.1:" >&2
      ss -ltnH "sport = :$port" >&2
      stop_and_fail
    fi
    exit 0
  fi
  if ! kill -0 "$(cat "$state/server.pid")" 2>/dev/null; then
    echo "Firebird server did not start:" >&2
    cat "$root/server.log" >&2 || true
    exit 1
  fi
  sleep 0.1
done
echo "Firebird server did not listen on 127.0.0.1:$port" >&2
stop_and_fail
