#!/usr/bin/env bash
# Ctrl+C (SIGINT), a closed terminal (SIGHUP) and SIGTERM (a logout, a `kill`) end Dormio the way Quit does,
# at rest and in the middle of a read of the system that never ends: at once, with status 0, its
# single-instance socket gone, so that the next launch starts at once, and its history as it was. A
# terminal's signal that was ignored at start, as under `nohup`, stays ignored.
set -euo pipefail
dormio=$1
. "$(dirname "$0")/app-home.sh"

keep_first_history 3
start_hung_bus
read_fixtures=("${fixtures[@]}")

for signal in INT HUP TERM; do
  for moment in rest read; do
    case=SIG$signal-$moment
    cp "$work/history" "$history"
    if [ $moment = rest ]; then
      fixtures=("${read_fixtures[@]}")
    else
      # No fixtures: the power log and the holders are read from the system, through the hung bus.
      fixtures=()
    fi
    start_app "$case" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus"
    # Long enough for the first read to be done at rest, and to be waiting on the bus otherwise.
    sleep 1
    kill -"$signal" "$app"
    status=0
    wait_for "$app" 5 || status=$?
    [ "$status" -eq 0 ] || fail "$case: Dormio ended with status $status: $(cat "$work/$case.out")"
    [ ! -e "$socket" ] || fail "$case: Dormio left its socket behind"
    cmp -s "$work/history" "$history" || fail "$case: the history changed"
    left=$(find "$work/support" -name 'nights.json.*')
    [ -z "$left" ] || fail "$case: Dormio left $left beside the history"
  done
done

ignored_signals=HUP start_app nohup
kill -HUP "$app"
sleep 1
kill -0 "$app" 2>/dev/null || fail "SIGHUP ended Dormio started with it ignored: $(cat "$work/nohup.out")"
kill -TERM "$app"
wait_for "$app" 10 || fail "Dormio started under nohup did not end on SIGTERM (status $?)"
