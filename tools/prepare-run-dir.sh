#!/usr/bin/env bash
# Prepares the working folder for `make run`: Config/MORVANEK.INI (empty on the first run; the program
# completes it) and, when the build has the demo-database maker, Data/DB_QRTAK.FDB.
set -euo pipefail
build=$1
dir=$2
mkdir -p "$dir/Config"
[ -f "$dir/Config/MORVANEK.INI" ] || : > "$dir/Config/MORVANEK.INI"
if [ -x "$build/tools/make-demo-db" ] && [ ! -f "$dir/Data/DB_QRTAK.FDB" ]; then
  "$build/tools/make-demo-db" "$dir"
fi
