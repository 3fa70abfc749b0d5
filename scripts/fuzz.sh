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
  # The working corpus in memory too: every input that adds coverage is a
  # file made there.
  work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  # The machine root in memory where there is a memory file system.
  machine=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  trap 'rm -rf "$work" "$machine"' EXIT
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name for ${seconds}s"
  # A sanitizer report ends the target (and this script) with the input kept
  # as fuzz/findings-*: once kept, add it to the target's corpus as a seed.
  # Freed memory waits in a 32 MB quarantine rather than ASan's 256 MB: an
  # input allocates kilobytes, so a use after free is still caught hundreds
  # of inputs later, and memory handed out again is still in the cache (the
  # description target runs near twice as fast).
  ZOLP_WINROOT=$machine UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32} \
    "$bin" -max_total_time="$seconds" -timeout="$per_input" -artifact_prefix="$root/fuzz/findings-" "$work"
  rm -rf "$work" "$machine"
done
