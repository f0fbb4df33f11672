#!/usr/bin/env bash
# Runs every benchmark of the build (executables bench_* under BUILD/bench), each in a fresh temporary folder.
# bench_batch spawns BUILD/qrtexport-batch as a whole process; it makes a database of 4,000,000 records first.
# With --instructions each runs its instructions mode instead: the same work on an order of 200,000 records,
# counted by valgrind's cachegrind and printed as ratios to the fetch floor counted the same way.
set -euo pipefail
build=$(cd "$1" && pwd)
mode=("${@:2}")
if [ "${mode[*]}" = "--instructions" ] && ! command -v valgrind >/dev/null; then
  echo "valgrind is missing: tools/install-deps.sh installs it" >&2
  exit 1
fi
status=0
while IFS= read -r exe; do
  echo "== $(basename "$exe") ${mode[*]}"
  work=$(mktemp -d)
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$exe" "${mode[@]}") || status=1
  rm -rf "$work"
done < <(find "$build/bench" -type f -name 'bench_*' -perm -u+x | sort)
exit $status
