#!/usr/bin/env bash
# Installs the packages of scripts/packages.txt that this Debian machine lacks:
# as root with apt-get, otherwise through sudo; with neither it says the one
# line to run and fails. A machine that has them all is asked nothing.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
missing=()
while read -r package _; do
  case "$package" in ''|'#'*) continue ;; esac
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done < "$list"
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y "${missing[@]}")
echo "setup: installing what this machine lacks: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update
  sudo env DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  echo "setup: not root and no sudo; as root, run: apt-get update && ${install[*]}" >&2
  exit 1
fi
