#!/usr/bin/env bash
# The generator of the week `make run` reads fails, naming the file, when the disk refuses any of it, the last
# bytes it writes as it closes the file included; it never ends as if a cut-short file were whole.
set -euo pipefail
generator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }
# what the case is | the log file | the listing file
cases=(
  "a full disk under the log|/dev/full|$work/assertions.txt"
  "a full disk under the listing|$work/power.log|/dev/full"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name log listing <<<"$row"
  got=0
  "$generator" --days 1 --mb 0 --seed 7 --out "$log" --assertions "$listing" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" -eq 1 ] || fail "$name: status $got, not 1"
  [ "$(cat "$work/err")" = "make-power-log: cannot write /dev/full" ] || fail "$name: said $(cat "$work/err")"
done
