#!/usr/bin/env bash
# A quit in the middle of any task Dormio runs off the main thread ends it within two seconds, with status 0
# and its history whole: a read or a computation is dropped where it stands, while a write of the history
# already under way is finished first. stall-call (loaded with LD_PRELOAD) holds the task in one of its
# calls and says when it does; Dormio is then sent SIGTERM, which quits as the Quit command does. Prints
# how long each quit took.
set -euo pipefail
dormio=$1
stall=$2
. "$(dirname "$0")/app-home.sh"

# The history every case starts from or must end with.
keep_first_history 3
read_fixtures=("${fixtures[@]}")
cp "$work/power.log" "$work/short.log"
# A log long enough to be read in parts on threads of their own: lines that are no record, then the nights.
{
  awk 'BEGIN { for (i = 0; i < 125000; i++) print "A line of the test that is no record of the power log, to make it long." }'
  cat "$work/short.log"
} >"$work/long.log"

# kind | mode: normal, demo, or system (no fixtures: the reads of the system wait on a bus that never answers)
# | the log fixture | the call held | on the path | for how long (s), for good when empty | the history at the
# start | the history at the end. The energy sample's look at the processes holds the live read's with it.
cases="
log read               |normal|short|open            |$work/power.log     | |kept|kept
log read's parts       |normal|long |pread-past-start|$work/power.log     | |kept|kept
history read           |normal|short|open            |$history            | |kept|kept
live read              |normal|short|open            |$work/assertions.txt| |kept|kept
energy sample          |normal|short|open            |/proc/[0-9]*/stat   | |kept|kept
old nights freed       |normal|short|malloc_trim     |                    | |kept|kept
history write          |normal|short|open            |$history.*          |1|none|kept
system read, hung bus  |system|     |                |                    | |kept|kept
movie encoding         |demo  |     |write           |$work/demo/raw.mov  | |none|none
"
start_hung_bus
trim() {
  local text=${1#"${1%%[![:space:]]*}"}
  echo "${text%"${text##*[![:space:]]}"}"
}
while IFS='|' read -r kind mode log call path seconds before after; do
  kind=$(trim "$kind") mode=$(trim "$mode") log=$(trim "$log") call=$(trim "$call") path=$(trim "$path")
  seconds=$(trim "$seconds") before=$(trim "$before") after=$(trim "$after")
  [ -n "$kind" ] || continue
  rm -rf "$history" "$work/seen" "$work/demo"
  [ "$before" = none ] || cp "$work/history" "$history"
  [ -z "$log" ] || cp "$work/$log.log" "$work/power.log"
  fixtures=("${read_fixtures[@]}")
  variables=(LD_PRELOAD="$stall" STALL_CALL="$call" STALL_PATH="$path" STALL_SEEN="$work/seen")
  [ -z "$seconds" ] || variables+=(STALL_SECONDS="$seconds")
  case $mode in
  system)
    fixtures=()
    variables=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus")
    ;;
  demo) variables+=(DORMIO_DEMO_DIR="$work/demo") ;;
  esac
  launch "${variables[@]}" >"$work/case.out" 2>&1 &
  app=$!
  started+=("$app")
  if [ "$mode" = system ]; then
    # Long enough for the reads to be waiting on the bus.
    wait_for_file "$socket" 30
    sleep 1
  else
    wait_for_file "$work/seen" 30
  fi
  kill -0 "$app" 2>/dev/null || fail "$kind: Dormio ended before the quit: $(cat "$work/case.out")"
  sent=$(date +%s%N)
  kill -TERM "$app"
  status=0
  wait_for "$app" 10 || status=$?
  took=$((($(date +%s%N) - sent) / 1000000))
  echo "$kind: quit in $took ms"
  [ "$status" -eq 0 ] || fail "$kind: Dormio ended with status $status: $(cat "$work/case.out")"
  [ "$took" -le 2000 ] || fail "$kind: the quit took $took ms"
  [ ! -e "$socket" ] || fail "$kind: Dormio left its socket behind"
  case $after in
  kept) cmp -s "$work/history" "$history" || fail "$kind: the history is not the one written whole" ;;
  none) [ ! -e "$history" ] || fail "$kind: a history was written" ;;
  esac
  left=$(find "$work/support" -name 'nights.json.*')
  [ -z "$left" ] || fail "$kind: Dormio left $left beside the history"
done <<<"$cases"
