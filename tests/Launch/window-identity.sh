#!/usr/bin/env bash
# On a real X screen the installed Dormio's windows belong to its desktop entry, so that a dock, a task switcher
# and the notification area show the moon and the app's name: each window carries the application icon
# (_NET_WM_ICON) at the sizes a window manager asks for, its WM_CLASS is the one the entry's StartupWMClass
# names, and its title ends with the app's name, after what the window shows ("Last Night — Dormio").
set -euo pipefail
cmake=$1
build=$2
dormio=unset
. "$(dirname "$0")/app-home.sh"

"$cmake" --install "$build" --prefix "$work/usr" >/dev/null
dormio=$work/usr/bin/dormio
entry=$work/usr/share/applications/app.dormio.Dormio.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"

# A screen of the test's own, on the first display number free.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.out" &
helpers+=("$!")
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb never started: $(cat "$work/xvfb.out")"
display=:$(cat "$work/display")

start_app app QT_QPA_PLATFORM=xcb DISPLAY="$display"
# Dormio's own windows: those whose WM_CLASS it set.
windows=()
for _ in $(seq 100); do
  for window in $(xwininfo -display "$display" -root -children | awk '/^ +0x/ { print $1 }'); do
    xprop -display "$display" -id "$window" WM_CLASS | grep -q '= "' && windows+=("$window")
  done
  [ ${#windows[@]} -gt 0 ] && break
  sleep 0.1
done
[ ${#windows[@]} -gt 0 ] || fail "Dormio showed no window on $display: $(cat "$work/app.out")"
shown=()
for window in "${windows[@]}"; do
  name=$(xprop -display "$display" -id "$window" WM_NAME)
  xprop -display "$display" -id "$window" WM_CLASS | grep -qF "= \"dormio\", \"$wm_class\"" ||
    fail "$name: $(xprop -display "$display" -id "$window" WM_CLASS), not the entry's $wm_class"
  sizes=$(xprop -display "$display" -len 4000000 -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*):.*/\1/p' | tr '\n' ' ')
  [ "$sizes" = "16 22 24 32 48 64 128 256 " ] || fail "$name: its icon comes at the sizes ${sizes:-none}"
  title=$(xprop -display "$display" -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
  case "$title" in
  *" — Dormio") shown+=("$title") ;;
  *Dormio) ;; # "Welcome to Dormio" names it already
  *) fail "the window titled \"$title\" does not name the app" ;;
  esac
done
[ ${#shown[@]} -gt 0 ] || fail "no window names what it shows before the app's name"

kill -TERM "$app"
wait_for "$app" 10 || fail "Dormio did not end on SIGTERM (status $?)"
