#!/bin/sh
# Runs a command inside a private session bus with an unlocked gnome-keyring Secret Service whose keyrings
# live in a throw-away home folder, so tests use a real credential store and never the user's own.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/share" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- sh -c '
    printf "%s" keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    "$@"' sh "$@"
