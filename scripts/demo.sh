#!/usr/bin/env bash
# Installs the sample printer in a temporary machine root and shows what the system made of it.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
host="$build/bin/zolphost"
export ZOLP_WINROOT=$(mktemp -d /tmp/zolp-demo-XXXXXX)
trap 'rm -rf "$ZOLP_WINROOT"' EXIT
echo "machine root: $ZOLP_WINROOT"
"$host" --help || true
