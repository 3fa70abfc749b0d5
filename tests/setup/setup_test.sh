#!/usr/bin/env bash
# The set-up installs what scripts/packages.txt lists and the machine lacks,
# asks nothing where nothing lacks, and CI runs it as a newcomer does. The
# package tools, make and sudo are stand-ins on the PATH that log their calls.
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A stand-in command that logs its arguments to calls.log.
stub() { # name [body]
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls.log"\n%s\n' "$1" "$work" "${2:-}" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}
# A machine lacking the packages named in $work/lacks, as user $work/uid.
machine() { # uid lacks... ; with_sudo=0|1
  rm -rf "$work/bin" "$work/calls.log" && mkdir -p "$work/bin" && touch "$work/calls.log"
  local uid=$1; shift
  printf '%s\n' "$@" > "$work/lacks"
  stub dpkg-query "grep -qx \"\$3\" '$work/lacks' && exit 1; printf 'install ok installed'"
  stub id "echo $uid"
  stub apt-get
  stub make
  [ "${with_sudo:-1}" = 1 ] && stub sudo 'exec "$@"'
  for tool in bash sh env grep cat dirname mkdir rm printf; do
    [ -e "$work/bin/$tool" ] || ln -s "$(command -v $tool)" "$work/bin/$tool"
  done
}
calls() { cat "$work/calls.log"; }
every_package=$(grep -v '^#' "$src/scripts/packages.txt" | grep . | tr '\n' ' ')

# Everything there: nothing is installed, nobody is asked, the demo runs.
machine 1000
PATH="$work/bin" "$src/setup" demo > "$work/out" 2>&1 || fail "a complete machine: setup failed: $(cat "$work/out")"
grep -qE '^(apt-get|sudo)' "$work/calls.log" && fail "a complete machine was asked to install: $(calls)"
[ "$(grep '^make' "$work/calls.log")" = "make demo" ] || fail "setup demo ran: $(calls)"

# As root, the missing packages alone, by apt-get, then make.
machine 0 cmake python3
PATH="$work/bin" "$src/setup" test > "$work/out" 2>&1 || fail "root: setup failed: $(cat "$work/out")"
want=$'apt-get update\napt-get install -y cmake python3\nmake test'
[ "$(grep -vE '^(dpkg-query|id)' "$work/calls.log")" = "$want" ] || fail "root installed: $(calls)"

# Not root: through sudo.
machine 1000 make
PATH="$work/bin" "$src/setup" demo > "$work/out" 2>&1 || fail "sudo: setup failed: $(cat "$work/out")"
grep -q '^sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y make$' "$work/calls.log" || fail "sudo installed: $(calls)"

# Neither root nor sudo: the one line to run, and nothing else happens.
with_sudo=0 machine 1000 g++ lld
PATH="$work/bin" "$src/setup" demo > "$work/out" 2>&1 && fail "without root or sudo setup went on"
grep -q 'as root, run: apt-get update && apt-get install -y g++ lld$' "$work/out" || fail "no line to run: $(cat "$work/out")"
grep -qE '^(apt-get|make)' "$work/calls.log" && fail "without root or sudo something ran: $(calls)"

# CI installs from the same list, first thing, as the newcomer's first command does.
# shellcheck disable=SC2086
machine 0 $every_package
PATH="$work/bin" bash "$src/.ci/run" > "$work/out" 2>&1 || fail "CI failed: $(cat "$work/out")"
want="apt-get install -y ${every_package% }"
[ "$(grep '^apt-get install' "$work/calls.log")" = "$want" ] || fail "CI installed: $(calls)"
[ "$(grep '^make' "$work/calls.log" | tr '\n' ' ')" = "make demo make test make asan " ] || fail "CI ran: $(calls)"

if [ $failures -eq 0 ]; then echo "setup: 5 cases passed"; else exit 1; fi
