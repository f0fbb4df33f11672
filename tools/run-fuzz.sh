#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for a bounded time each, from its seed corpus in the repository.
# New inputs go to a scratch corpus in the build folder, never into the repository; an input that breaks a
# target is kept under <build>/artifacts/ and the script fails. Copy such an input to fuzz/regressions/<target>/
# once the fault is mended: the replay test then checks it at every test run.
#   tools/run-fuzz.sh BUILD_FOLDER SECONDS_PER_TARGET
set -euo pipefail
build=$1
seconds=${2:-60}
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build/artifacts"
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  scratch="$build/corpus/$name"
  mkdir -p "$scratch"
  echo "== $name: $seconds s"
  log="$build/fuzz-$name.log"
  if ! TMPDIR=${FUZZ_TMPDIR:-/dev/shm} "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$name-" "$scratch" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    status=1
    tail -n 40 "$log"
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$log" | sed "s/^/   /" || true
done
exit $status
