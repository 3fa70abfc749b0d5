#!/usr/bin/env bash
# Installs the sample printer in a temporary machine root, shows what the system made of it
# and prints a two-page job to a ZOLP print stream.
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
host="$build/bin/zolphost"
root=$(mktemp -d "${TMPDIR:-/tmp}/zolp-demo-XXXXXX")
trap 'rm -rf "$root"' EXIT
# What a person looks at afterwards stays in the build folder: the machine root goes.
streams="$build/demo-streams"
pages="$build/demo-pages"
pictures="$build/demo-pictures"
rm -rf "$streams" "$pages" "$pictures" && mkdir -p "$streams"

# The sample description of the tree (the placeholder fixture if it is missing).
description="$src/tests/fixtures/placeholder.zpd"
for f in "$src"/samples/*.zpd "$src"/samples/*.dat; do
  if [ -f "$f" ]; then description=$f; break; fi
done

# A word as a shell reads it back: quoted when it holds anything but plain characters.
quoted() {
  local word out=""
  for word; do
    if [[ $word =~ ^[A-Za-z0-9_./:=+-]+$ ]]; then out+=" $word"
    else out+=" '${word//\'/\'\\\'\'}'"; fi
  done
  printf '%s' "${out# }"
}
# Each step is said as the command line that runs, so it can be copied and run again
# (in this order, from the first).
step() {
  printf '\n== %s\n' "$(quoted "$@")"
  "$@"
}
# A failing step ends the demo there, its message the last thing said.
trap 'echo "demo: stopped, the step above failed" >&2' ERR

step "$host" machine init "$root"
printf '\n== export ZOLP_WINROOT=%s\n' "$(quoted "$root")"
export ZOLP_WINROOT="$root"

# The sample describes one model of the family: install it under that model's driver name.
step "$host" printer add "ZOLP Demo" --description "$description" --driver "ZOLP Office 4570"
step "$host" printer list
step "$host" printer data "ZOLP Demo"

# The installation steps wrote the printer's section of the user settings
# (C:\_zolp\KQ5CE170.ini): its first lines.
step sed -n '/^\[ZOLP Demo\]/,+19p' "$root/c/_zolp/KQ5CE170.ini"

# The document sheet, headless, as an application's print dialog shows it: a person chooses
# A4 on the first page and presses OK. The DEVMODE fields the sheet changed are listed, every
# page is kept as a picture as the sheet opens, and the first page once more with A4 chosen;
# the DEVMODE the sheet returned is kept for the job.
sheet_steps='combo 2017 text A4\ncapture a4-chosen\nok\n'
printf '\n== printf %s > %s\n' "'$sheet_steps'" "$(quoted "$streams/sheet-script.txt")"
printf "$sheet_steps" > "$streams/sheet-script.txt"
step "$host" ui "ZOLP Demo" --script "$streams/sheet-script.txt" --png "$pages" --devmode-out "$streams/sheet.devmode"
step ls "$pages"

# Every page of both sheets and every dialog they open, as a person first sees each.
step "$host" ui "ZOLP Demo" --pictures "$pictures"

# The job goes through the graphics library to the spool helper, which writes the stream: the
# application prints with the DEVMODE its dialog returned (A4), two copies set on top of it.
step "$host" print "ZOLP Demo" --devmode "$streams/sheet.devmode" --pages 2 --copies 2 --text "Courier New" \
  --document Report -o "$streams/report.zolp"

# A page of vector shapes: strokes, fills, an ellipse and a clipped fill become path records.
step "$host" print "ZOLP Demo" --pages 1 --shapes --document Shapes -o "$streams/shapes.zolp"

# Where to look, last so that it is not lost above the jobs.
printf '\n== what the demo leaves (README.md says more)\n'
echo "$pictures: every page of both sheets (page-ID.png), every dialog they open (dialog-ID.png), the"
echo "  detailed settings' pages (nested-ID.png) and the message boxes (message-NAME.png), as a person first sees each; ID: the template"
echo "$pages: the document sheet's pages as it opened, before the script's steps (page-1.png is the"
echo "  script's page 0), and its first page with A4 chosen, as OK was pressed (a4-chosen.png)"
echo "$streams: the script the sheet ran (sheet-script.txt), the DEVMODE it returned (sheet.devmode), the print"
echo "  streams (report.zolp, shapes.zolp) and beside each the spool helper's log of the job's calls (*.zolp.calls)"
echo "the demo's machine root ($root) is removed when it ends"
