#!/usr/bin/env bash
# Runs every fuzz target for a while over its seed corpus (fuzz/corpus/<target>).
# An input that runs longer than FUZZ_INPUT_SECONDS (default 10) is reported
# as a finding: a hang is a fault like a crash.
set -euo pipefail
# A third argument names one target to run alone.
build=$1; seconds=${2:-60}; only=${3:-}
per_input=${FUZZ_INPUT_SECONDS:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
for bin in "$build"/bin/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  [ -z "$only" ] || [ "$name" = "$only" ] || continue
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name for ${seconds}s"
  # A sanitizer report ends the target (and this script) with the input kept
  # as fuzz/findings-*: once kept, add it to the target's corpus as a seed.
  # The machine root in memory where there is a memory file system.
  ZOLP_WINROOT=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d) UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    "$bin" -max_total_time="$seconds" -timeout="$per_input" -artifact_prefix="$root/fuzz/findings-" "$work"
done
