#!/usr/bin/env bash
# Writes the fuzz seeds that hold stored formats from today's build: the stored
# description blocks (fuzz_cache, and the blocks of fuzz_description) from
# today's compile, and what the driver and the machine write for the sample
# printer (its printer-data file, a DEVMODE its sheet returned, the print
# streams of a page of text and of a page of shapes). Run it after a change of
# a stored format, of the stream or of the sample description, and commit what
# it writes.
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$build" >/dev/null
cmake --build "$build" --target make_fuzz_seeds zolphost
"$build/bin/make_fuzz_seeds" "$src"

corpus="$src/fuzz/corpus"
host="$build/bin/zolphost"
root=$(mktemp -d /tmp/zolp-seeds-XXXXXX)
trap 'rm -rf "$root"' EXIT
"$host" machine init "$root" >/dev/null
export ZOLP_WINROOT="$root"
"$host" printer add "Sample" --description "$src/samples/KQ5CE1A0.dat" \
  --driver "ZOLP Office 4570" >/dev/null
data=$(find "$root" -name data.bin | head -1)  # the one printer of the machine
[ -n "$data" ] || { echo "make_fuzz_seeds.sh: the sample printer has no data file" >&2; exit 1; }
cp "$data" "$corpus/fuzz_printer_data/sample_printer.bin"

printf 'ok\n' > "$root/ok.txt"
"$host" ui "Sample" --script "$root/ok.txt" --devmode-out "$root/sheet.devmode" >/dev/null
"$host" print "Sample" --pages 1 -o "$root/one_page.zolp" >/dev/null
"$host" print "Sample" --devmode "$root/sheet.devmode" --pages 1 --shapes -o "$root/shapes.zolp" >/dev/null
cp "$root/one_page.zolp" "$corpus/fuzz_stream/one_page.zolp"

# fuzz_host_job: the DEVMODE's length in two bytes (low first), the DEVMODE, the stream.
host_job() {
  local devmode=$1 stream=$2 out=$3 n=0
  [ -n "$devmode" ] && n=$(stat -c %s "$devmode")
  {
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8)))"
    if [ -n "$devmode" ]; then cat "$devmode"; fi
    cat "$stream"
  } > "$out"
}
host_job "$root/sheet.devmode" "$root/shapes.zolp" "$corpus/fuzz_host_job/devmode_and_shapes"
host_job "" "$root/one_page.zolp" "$corpus/fuzz_host_job/stream_only"
echo "make_fuzz_seeds.sh: seeds written under $corpus"
