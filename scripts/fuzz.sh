#!/usr/bin/env bash
# Runs every fuzz target for a while over its seed corpus (fuzz/corpus/<target>).
set -euo pipefail
build=$1; seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
for bin in "$build"/bin/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name for ${seconds}s"
  ZOLP_WINROOT=$(mktemp -d) "$bin" -max_total_time="$seconds" -artifact_prefix="$root/fuzz/findings-" "$work"
done
