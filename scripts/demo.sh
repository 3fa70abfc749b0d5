#!/usr/bin/env bash
# Installs the sample printer in a temporary machine root, shows what the system made of it
# and prints a two-page job to a ZOLP print stream.
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
host="$build/bin/zolphost"
root=$(mktemp -d /tmp/zolp-demo-XXXXXX)
trap 'rm -rf "$root"' EXIT
# What a person looks at afterwards stays in the build folder: the machine root goes.
streams="$(cd "$build" && pwd)/demo-streams"
rm -rf "$streams" && mkdir -p "$streams"

# The sample description of the tree (the placeholder fixture if it is missing).
description="$src/tests/fixtures/placeholder.zpd"
for f in "$src"/samples/*.zpd "$src"/samples/*.dat; do
  if [ -f "$f" ]; then description=$f; break; fi
done

step() { printf '\n== %s\n' "$*"; }
# A failing step ends the demo there, its message the last thing said.
trap 'echo "demo: stopped, the step above failed" >&2' ERR

step "zolphost machine init"
"$host" machine init "$root"
export ZOLP_WINROOT="$root"

# The sample describes one model of the family: install it under that model's driver name.
step "zolphost printer add \"ZOLP Demo\" --description $(basename "$description") --driver \"ZOLP Office 4570\""
"$host" printer add "ZOLP Demo" --description "$description" --driver "ZOLP Office 4570"

step "zolphost printer list"
"$host" printer list

step "zolphost printer data \"ZOLP Demo\""
"$host" printer data "ZOLP Demo"

# The installation steps wrote the printer's section of the user settings.
step "the printer's section of C:\\_zolp\\KQ5CE170.ini"
awk '/^\[ZOLP Demo\]/{on=1; print; next} /^\[/{on=0} on' "$root/c/_zolp/KQ5CE170.ini" 2>/dev/null | head -20 || true

# The document sheet, headless, as an application's print dialog shows it: a person chooses
# A4 on the first page and presses OK. The DEVMODE fields the sheet changed are listed, every
# page is kept as a picture, and the DEVMODE the sheet returned is kept for the job.
pages="$build/demo-pages"
rm -rf "$pages" && mkdir -p "$pages"
printf 'combo 2017 text A4\nok\n' > "$root/sheet-script.txt"
step "zolphost ui \"ZOLP Demo\" --script (combo 2017 text A4, ok) --png $pages --devmode-out sheet.devmode"
"$host" ui "ZOLP Demo" --script "$root/sheet-script.txt" --png "$pages" --devmode-out "$streams/sheet.devmode"
echo
ls "$pages"

# Every page of both sheets and every dialog they open, as a person first sees each.
pictures="$(cd "$build" && pwd)/demo-pictures"
rm -rf "$pictures"
step "zolphost ui \"ZOLP Demo\" --pictures $pictures"
"$host" ui "ZOLP Demo" --pictures "$pictures"

# The job goes through the graphics library to the spool helper, which writes the stream: the
# application prints with the DEVMODE its dialog returned (A4), two copies set on top of it.
step "zolphost print \"ZOLP Demo\" --devmode sheet.devmode --pages 2 --copies 2 --text "Courier New" --document Report -o report.zolp"
"$host" print "ZOLP Demo" --devmode "$streams/sheet.devmode" --pages 2 --copies 2 --text "Courier New" --document Report -o "$streams/report.zolp"

# A page of vector shapes: strokes, fills, an ellipse and a clipped fill become path records.
step "zolphost print \"ZOLP Demo\" --pages 1 --shapes --document Shapes -o shapes.zolp"
"$host" print "ZOLP Demo" --pages 1 --shapes --document Shapes -o "$streams/shapes.zolp"

# Where to look, last so that it is not lost above the jobs.
step "what the demo leaves"
echo "every page of both sheets, every dialog they open, the detailed settings and the message boxes, as a person first sees each:"
echo "  $pictures (page-ID.png, dialog-ID.png, nested-ID.png; ID: the template; message-NAME.png)"
echo "the document sheet's pages as the demo's script went through them: $(cd "$pages" && pwd)"
echo "the print streams and the DEVMODE the sheet returned: $streams (report.zolp, shapes.zolp, sheet.devmode)"
echo "the demo's machine root ($root) is removed when it ends"
