#!/usr/bin/env bash
# Writes the fuzz seeds that hold stored description blocks (fuzz_cache, and the
# blocks of fuzz_description) from today's compile. Run it after a change of the
# stored format or of the sample description, and commit what it writes.
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$build" >/dev/null
cmake --build "$build" --target make_fuzz_seeds
"$build/bin/make_fuzz_seeds" "$src"
