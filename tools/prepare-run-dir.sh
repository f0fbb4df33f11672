#!/usr/bin/env bash
# Prepares the working folder for `make run`: the demo database Data/DB_QRTAK.FDB (when the build has the
# maker and the folder has none) and Config/MORVANEK.INI, whose [Path] section names that database (only
# when the file has no DB_QRTAK yet; the program completes the rest of the file).
set -euo pipefail
build=$1
dir=$2
mkdir -p "$dir/Config"
ini="$dir/Config/MORVANEK.INI"
[ -f "$ini" ] || : > "$ini"
db="$(cd "$dir" && pwd)/Data/DB_QRTAK.FDB"
if [ -x "$build/tools/make-demo-db" ] && [ ! -f "$db" ]; then
  "$build/tools/make-demo-db" "$dir"
fi
if [ -f "$db" ] && ! grep -qi '^[[:space:]]*DB_QRTAK[[:space:]]*=' "$ini"; then
  if grep -qi '^\[Path\]' "$ini"; then
    # Add the key right under the existing section header.
    sed -i "0,/^\[[Pp][Aa][Tt][Hh]\]/s||&\nDB_QRTAK=$db|" "$ini"
  else
    { [ -s "$ini" ] && echo; echo "[Path]"; echo "DB_QRTAK=$db"; } >> "$ini"
  fi
fi
