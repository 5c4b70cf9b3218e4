#!/usr/bin/env bash
# A history that can't be kept is said, and Dormio keeps running with the nights it read: a support folder
# that can't be made, a folder or a history this user can't write, a full disk and a file-size limit each say
# so once on stderr, with the system's own reason, and leave the history as it was. A damaged history is set
# aside under a name of its own, which stderr names. (The toast that says the same is the store's tests'.)
set -euo pipefail
dormio=$1
. "$(dirname "$0")/app-home.sh"

# Permissions hold only for a user they apply to: root writes anywhere, so root runs Dormio as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 755 "$work"
fi
own() { [ ${#as_user[@]} -eq 0 ] || chown -R nobody:nogroup "$@"; }
own "$work"

# The history every case starts from: what a first run keeps of three nights. The cases read a week, which has
# to be written.
runner=("${as_user[@]}")
keep_first_history 3
write_nights 7 >"$work/power.log"

support=$work/support
write_failed="Dormio: couldn’t write “$support/nights.json”"
# A full disk: a small file system of the test's own over the support folder, holding the history and little
# more, mounted for Dormio alone (a user namespace of its own when the test is not root).
full_disk=(unshare -m)
[ "$(id -u)" -eq 0 ] || full_disk=(unshare -rm)
full_disk+=(sh -c 'mount -t tmpfs -o size=8k,mode=0777 none "$0" && cp "$1" "$0/nights.json" &&
  { [ "$(id -u)" -ne 0 ] || [ "$2" != setpriv ] || chown nobody:nogroup "$0/nights.json"; } && shift && exec "$@"'
  "$support" "$work/history" "${as_user[@]}")

# what the case is | the line said on stderr | whether the history stays as it was
cases=(
  "a support folder that can't be made|Dormio: couldn’t make the folder “$work/locked/support”: Permission denied|no"
  "a support folder this user can't write|$write_failed: Permission denied|yes"
  "a history this user can't write|$write_failed: Permission denied|yes"
  "a full disk|$write_failed: No space left on device|no"
  "a file-size limit|$write_failed: File too large|yes"
  "a damaged history|Dormio: the history “$support/nights.json” was damaged and is kept as “$support/nights.json.damaged-*”; a new one is written in its place|no"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name said unchanged <<<"$row"
  rm -rf "$support" "$work/locked"
  mkdir -p "$support"
  cp "$work/history" "$history"
  own "$support"
  runner=("${as_user[@]}")
  variables=()
  case $name in
    *"can't be made") mkdir -p "$work/locked" && chmod 555 "$work/locked" && variables=(DORMIO_SUPPORT_DIR="$work/locked/support") ;;
    *"folder this user"*) chmod 555 "$support" ;;
    *"history this user"*) chmod 444 "$history" ;;
    "a full disk") runner=("${full_disk[@]}") ;;
    # dash counts the limit in blocks of 512 bytes: a week's history is larger.
    "a file-size limit") runner=(sh -c 'ulimit -f 8 && exec "$@"' sh "${as_user[@]}") ;;
    "a damaged history") printf '{damaged' >"$history" ;;
  esac
  start_app "$name" "${variables[@]}"
  deadline=$((SECONDS + 10))
  until grep -q '^Dormio: ' "$work/$name.out"; do
    [ $SECONDS -lt $deadline ] || fail "$name: Dormio said nothing of the history: $(cat "$work/$name.out")"
    sleep 0.05
  done
  sleep 0.5
  kill -0 "$app" 2>/dev/null || fail "$name: Dormio ended: $(cat "$work/$name.out")"
  lines=$(grep '^Dormio: ' "$work/$name.out")
  # shellcheck disable=SC2053 # the expected line may hold a pattern: the damaged copy's time
  [[ $lines == $said ]] || fail "$name: Dormio said $lines"
  if [ "$unchanged" = yes ]; then
    cmp -s "$work/history" "$history" || fail "$name: the history changed"
  fi
  if [ "$name" = "a damaged history" ]; then
    [ "$(cat "$support"/nights.json.damaged-*)" = "{damaged" ] || fail "$name: the copy set aside isn't the damaged file"
  fi
  kill -TERM "$app"
  wait_for "$app" 10 || fail "$name: Dormio did not end on SIGTERM (status $?)"
done
