#!/usr/bin/env bash
# Prepares a working folder as `make run` uses it: the demo database Data/DB_QRTAK.FDB (when the folder has
# none) and Config/MORVANEK.INI, completed by the demo maker with the key naming that database and the
# demo columns' captions, decimal places and units (settings already there stay; the program completes the
# rest of the file at its first start).
set -euo pipefail
build=$1
dir=$2
maker="$build/tools/make-demo-db"
mkdir -p "$dir/Config"
ini="$dir/Config/MORVANEK.INI"
[ -f "$ini" ] || : > "$ini"
[ -x "$maker" ] || exit 0
[ -f "$dir/Data/DB_QRTAK.FDB" ] || "$maker" "$dir"
"$maker" --settings "$dir"
