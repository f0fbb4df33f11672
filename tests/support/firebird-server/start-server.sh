#!/usr/bin/env bash
# Starts a private Firebird server on 127.0.0.1 for the server tests.
#   start-server.sh STATE_DIR          set up a fresh server (own configuration, security database and
#                                      SYSDBA password), then start it on a free port
#   start-server.sh STATE_DIR restart  start the server of STATE_DIR again on the same port
# STATE_DIR/server.env tells the tests the port and the folders; STATE_DIR/sysdba.pw (mode 600) holds the
# password. The password is never printed.
set -euo pipefail
state=$1
mode=${2:-fresh}
fbhome=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$fbhome" ] || fbhome=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0
server=/usr/sbin/firebird

# As root, the server and its files belong to the user firebird, as in the package's own service.
as_firebird=()
if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
  as_firebird=(setpriv --reuid=firebird --regid=firebird --init-groups --)
fi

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
  root=$(mktemp -d /tmp/qrt-fbserver.XXXXXX)
  mkdir -p "$root/lock" "$root/data"
  for item in plugins intl UDF firebird.msg; do ln -s "$fbhome/$item" "$root/$item"; done
  cp /var/lib/firebird/3.0/system/security3.fdb "$root/security3.fdb"
  port=$(free_port)
  # Address and port both from here: the server's -p would set the port and listen on every interface.
  cat > "$root/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
  : > "$root/databases.conf"
  ln -s "$fbhome/plugins.conf" "$root/plugins.conf"
  chmod 755 "$root"
  [ ${#as_firebird[@]} -eq 0 ] || chown -R firebird:firebird "$root"

  # A password of our own for SYSDBA, set through the embedded engine on the private security database.
  local pw
  pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
  (umask 077; printf '%s' "$pw" > "$state/sysdba.pw")
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\nexit;\n" "$pw" |
    "${as_firebird[@]}" env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" \
      isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null

  cat > "$state/server.env" <<ENV
root=$root
port=$port
ENV
}

if [ "$mode" = restart ]; then
  # shellcheck disable=SC1091
  . "$state/server.env"
else
  setup_root
fi

"${as_firebird[@]}" env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" "$server" \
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
