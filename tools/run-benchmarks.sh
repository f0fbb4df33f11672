#!/usr/bin/env bash
# Runs every benchmark of the build (executables bench_* under BUILD/bench), each in a fresh temporary folder.
# bench_batch spawns BUILD/qrtexport-batch as a whole process; it makes a database of 4,000,000 records first.
set -euo pipefail
build=$(cd "$1" && pwd)
status=0
while IFS= read -r exe; do
  echo "== $(basename "$exe")"
  work=$(mktemp -d)
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$exe") || status=1
  rm -rf "$work"
done < <(find "$build/bench" -type f -name 'bench_*' -perm -u+x | sort)
exit $status
