#!/usr/bin/env bash
# A second launch while Dormio runs says so on the terminal, asks the running copy to come forward and ends
# with status 0; the running copy keeps running until the test ends it. When the running copy doesn't answer
# (stopped, hung), the second launch says that instead, naming its process, and ends with status 1, leaving it
# be; once it runs again, it answers again.
set -euo pipefail
dormio=$1
. "$(dirname "$0")/app-home.sh"

forward="Dormio is already running: its window has been brought forward."
start_app first
first=$app
second_launch() {
  local expected_status=$1 expected=$2 status=0
  (launch) >"$work/second.out" 2>&1 || status=$?
  [ "$status" -eq "$expected_status" ] || fail "the second launch ended with status $status: $(cat "$work/second.out")"
  [ "$(cat "$work/second.out")" = "$expected" ] || fail "the second launch said: $(cat "$work/second.out")"
}

second_launch 0 "$forward"
kill -STOP "$first"
second_launch 1 "Dormio is already running but isn’t answering (process $first). If it stays so, end it with “kill $first” and start Dormio again."
kill -CONT "$first"
second_launch 0 "$forward"
kill -0 "$first" || fail "the running copy ended"
kill -TERM "$first"
wait_for "$first" 10 || fail "the running copy did not end on SIGTERM (status $?)"
