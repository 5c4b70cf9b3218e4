#!/usr/bin/env bash
# What a terminal user meets before any window: `dormio --help` and `--version` print and end at once, without
# a display; an unknown option, a stray argument, a value given to an option that takes none or one missing
# where it is needed is named with the usage hint and ends with status 2, as command-line tools do, before
# any display is looked for; Qt's own options pass; with no display to connect to, one sentence says so and
# what to do, with status 1. None of them starts the app: no single-instance socket, nothing written in the
# home folder.
set -euo pipefail
dormio=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
# Runs Dormio with the variables given as NAME=value before the arguments, and no display unless one is given.
run() {
  local variables=()
  while [ $# -gt 0 ] && [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
    variables+=("$1")
    shift
  done
  env -i PATH="$PATH" LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "${variables[@]}" \
    timeout 10 "$dormio" "$@"
}
nothing_left() {
  local left
  left=$(find "$work/home" "$work/runtime" -mindepth 1)
  [ -z "$left" ] || fail "$1 left files: $left"
}

run --version >"$work/out" 2>"$work/err" || fail "--version ended with status $?: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Dormio $version" ] || fail "--version printed: $(cat "$work/out")"
for option in --help -h; do
  run "$option" >"$work/out" 2>"$work/err" || fail "$option ended with status $?: $(cat "$work/err")"
  grep -q "^Usage: .*dormio \[options\]" "$work/out" || fail "$option printed: $(cat "$work/out")"
  grep -q -- "--version" "$work/out" || fail "$option does not list --version: $(cat "$work/out")"
  ! grep -q -- "--help-all" "$work/out" || fail "$option offers --help-all, which lists nothing more"
done
[ ! -s "$work/err" ] || fail "--help said on stderr: $(cat "$work/err")"
nothing_left "--help and --version"

hint="Try “dormio --help” for more information."
what_to_do="start it in a desktop session, or run \`make run\` in its source folder for the pictures of every page without one."
# A display that nobody serves.
unserved=:4141
while [ -e "/tmp/.X11-unix/X${unserved#:}" ]; do unserved=:$((${unserved#:} + 1)); done
# what the case is | status | the first line it says on stderr | the second, if any | the command line
cases=(
  "an unknown option|2|dormio: unknown option “--bogus”|$hint|QT_QPA_PLATFORM=offscreen --bogus"
  "a stray argument|2|dormio: unexpected argument “file.log”|$hint|QT_QPA_PLATFORM=offscreen file.log"
  "an argument after --|2|dormio: unexpected argument “--version”|$hint|QT_QPA_PLATFORM=offscreen -- --version"
  "--help-all, not offered|2|dormio: unknown option “--help-all”|$hint|QT_QPA_PLATFORM=offscreen --help-all"
  "an unknown option beside Qt's own|2|dormio: unknown option “-bogus”|$hint|-platform offscreen -bogus"
  "an X11 option off X11|2|dormio: unknown option “-display”|$hint|QT_QPA_PLATFORM=offscreen -display :0"
  "no display|1|There is no display to show Dormio on: $what_to_do||"
  "no display and Qt's own options|1|There is no display to show Dormio on: $what_to_do||-style fusion --reverse -stylesheet=a.qss"
  "no display and an unknown option|2|dormio: unknown option “--bogus”|$hint|--bogus"
  "no display and a stray argument|2|dormio: unexpected argument “file.log”|$hint|file.log"
  "no display and an unknown option after Qt's own|2|dormio: unknown option “-bogus”|$hint|-style fusion -bogus"
  "no display and an unknown option before --version|2|dormio: unknown option “--bogus”|$hint|--bogus --version"
  "--version with a value|2|dormio: option “--version” takes no value|$hint|--version=3"
  "--help with a value|2|dormio: option “--help” takes no value|$hint|--help=x"
  "-v with a value|2|dormio: option “-v” takes no value|$hint|-v=1"
  "Qt's option without its value|2|dormio: option “-platform” needs a value|$hint|-platform"
  "Qt's option that takes no value given one|2|dormio: option “-reverse” takes no “=”|$hint|-reverse=1"
  "a display nobody serves|1|Dormio couldn’t connect to the display it was given (DISPLAY=$unserved): $what_to_do||DISPLAY=$unserved"
  "a display nobody serves and an unknown option|2|dormio: unknown option “--bogus”|$hint|DISPLAY=$unserved --bogus"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name status first second arguments <<<"$row"
  expected=$first${second:+$'\n'$second}
  got=0
  # shellcheck disable=SC2086 # the command line is split into its words on purpose
  run $arguments >"$work/out" 2>"$work/err" || got=$?
  [ "$got" -eq "$status" ] || fail "$name: status $got, not $status: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "$expected" ] || fail "$name: said $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$name: printed $(cat "$work/out")"
  nothing_left "$name"
done
