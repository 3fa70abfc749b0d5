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
  ZOLP_WINROOT=$(mktemp -d) "$bin" -max_total_time="$seconds" -timeout="$per_input" -artifact_prefix="$root/fuzz/findings-" "$work"
done
