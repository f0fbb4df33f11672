#!/bin/sh
# Runs a command inside a private session bus with an unlocked gnome-keyring Secret Service whose keyrings
# live in a throw-away home folder, so tests use a real credential store and never the user's own. The bus
# also listens on the standard socket $XDG_RUNTIME_DIR/bus, as a desktop session's bus does.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/share" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
cat > "$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
</busconfig>
CONF
# The keyring runs in the foreground of this script, so it is ended by its own id once the command has
# ended (a forked daemon may outlive a short command's bus).
dbus-run-session --config-file="$scratch/bus.conf" -- sh -c '
    printf "%s" keyring-test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
    keyring=$!
    for _ in $(seq 1 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true" && break
        sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$keyring" 2>/dev/null || true
    wait "$keyring" || true
    exit "$status"' sh "$@"
