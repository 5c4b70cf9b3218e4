# Sourced by the launch tests: a home of the test's own for a build-tree Dormio in normal mode, a way to
# start it there and a way to end it that leaves nothing running. Needs `dormio` set to the executable.
work=$(mktemp -d)
started=()
helpers=() # what the test starts beside Dormio, ended with it
runner=()  # the command Dormio is started through, when a test sets one: a user of its own, a limit, a mount
for folder in home config data cache runtime support; do mkdir -p "$work/$folder"; done
chmod 700 "$work/runtime"
: >"$work/power.log"
: >"$work/assertions.txt"
socket="$work/runtime/dormio.sock"
history="$work/support/nights.json"
# Where the power log and the assertions are read from; a test that empties the list has the system's read.
fixtures=(DORMIO_LOG_FIXTURE="$work/power.log" DORMIO_ASSERTIONS_FIXTURE="$work/assertions.txt")

fail() {
  echo "$1" >&2
  exit 1
}

# Runs Dormio in the test's home with the variables given as NAME=value before the arguments; it takes
# over the calling (sub)shell, so that `launch &` leaves Dormio's own pid in $!. Ctrl+C reaches it as it
# reaches a terminal's job (a script's background job would otherwise ignore it); `ignored_signals`, when
# set, names signals it starts with ignored, as under `nohup`.
launch() {
  local variables=() ignoring=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
    variables+=("$1")
    shift
  done
  [ -z "${ignored_signals:-}" ] || ignoring=(--ignore-signal="$ignored_signals")
  exec env -i --default-signal=INT "${ignoring[@]}" PATH="$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC \
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen DORMIO_SUPPORT_DIR="$work/support" "${fixtures[@]}" "${variables[@]}" \
    "${runner[@]}" "$dormio" "$@"
}

# Starts Dormio in the background, its output in $work/$1.out, and waits until it listens on its socket.
# Sets `app` to its pid.
start_app() {
  local name=$1
  shift
  launch "$@" >"$work/$name.out" 2>&1 &
  app=$!
  started+=("$app")
  for _ in $(seq 300); do
    [ -S "$socket" ] && return 0
    kill -0 "$app" 2>/dev/null || fail "Dormio ended before it listened: $(cat "$work/$name.out")"
    sleep 0.1
  done
  fail "Dormio never listened on its socket"
}

# Writes to stdout a power log of the $1 nights before today: up at 21:00, asleep at 23:30, a dark wake at
# 03:00, up at 07:30 (UTC, the launches' zone), and a start-up two days ahead so that the log covers them.
write_nights() {
  local today=$(($(date +%s) / 86400 * 86400)) morning
  line() { printf '%s %-20s\t%s\t0 secs\n' "$(date -u -d "@$1" '+%Y-%m-%d %H:%M:%S +0000')" "$2" "$3"; }
  for ((k = $1; k >= 1; k--)); do
    morning=$((today - k * 86400))
    line $((morning - 10800)) Wake "Wake from Deep Idle [CDNVA] : due to EC.LidOpen/Lid Open Using Batt (Charge:90%)"
    line $((morning - 1800)) Sleep "Entering Sleep state due to 'Idle Sleep':TCPKeepAlive=active Using Batt (Charge:88%)"
    line $((morning + 10800)) DarkWake "DarkWake from Deep Idle [CDNP] : due to NUB.SPMISw3IRQ nub-spmi0.0x02 rtc/Maintenance Using Batt (Charge:86%)"
    line $((morning + 10920)) Sleep "Entering Sleep state due to 'Idle Sleep':TCPKeepAlive=active Using Batt (Charge:86%)"
    line $((morning + 27000)) Wake "Wake from Deep Idle [CDNVA] : due to EC.LidOpen/Lid Open Using Batt (Charge:84%)"
  done
  line $((today + 2 * 86400)) Start "Using AC (Charge:100%)"
}

# Writes the log of the $1 nights before today to $work/power.log, and keeps in $work/history what a first run
# stores of them: the history a test's cases start from.
keep_first_history() {
  write_nights "$1" >"$work/power.log"
  start_app first
  wait_for_file "$history" 10
  kill -TERM "$app"
  wait_for "$app" 10 || fail "the first run did not end on SIGTERM (status $?)"
  cp "$history" "$work/history"
}

# Waits at most $2 seconds for the file $1 to appear.
wait_for_file() {
  local deadline=$((SECONDS + $2))
  while [ ! -e "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "$1 never appeared"
    sleep 0.05
  done
}

# Starts a system bus that takes every connection and never answers, as a hung bus does, at $work/bus: the
# reads of the system that go through it wait.
start_hung_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >/dev/null 2>&1 &
  local bus=$!
  helpers+=("$bus")
  for _ in $(seq 100); do
    [ -S "$work/bus" ] && break
    sleep 0.05
  done
  [ -S "$work/bus" ] || fail "the stand-in bus never listened"
  kill -STOP "$bus"
}

# Waits at most $2 seconds for the process $1 to end; gives its status, 124 when it still runs.
wait_for() {
  local pid=$1 deadline=$((SECONDS + $2))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && return 124
  local status=0
  wait "$pid" || status=$?
  return $status
}

# Whatever the test started and left running is killed; a test that left something says so.
end_started() {
  local status=$? left=()
  for pid in "${started[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      left+=("$pid")
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  for pid in "${helpers[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  if [ ${#left[@]} -gt 0 ] && [ $status -eq 0 ]; then
    echo "the test left Dormio running: ${left[*]}" >&2
    exit 1
  fi
  exit $status
}
trap end_started EXIT
