#!/usr/bin/env bash
# Takes a screenshot of the running window under Xvfb and openbox, frame
# included, for the README: scripts/source/take_screenshot.sh PROGRAM OUTPUT.png
# The picture shows the window as it starts: focused, with "50" selected.
set -euo pipefail
program=$(realpath "${1:?program}")
output=$(realpath -m "${2:?output png}")
here=$(dirname "$(realpath "$0")")
# shellcheck disable=SC2016  # the script runs inside the X server
exec "$here/../runners/with_x_server.sh" bash -c '
  set -euo pipefail
  "$0" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # Waits up to 10 s for a condition (a command) to hold.
  await() {
    local what=$1; shift
    for ((i = 0; i < 400; ++i)); do
      "$@" && return 0
      sleep 0.025
    done
    echo "take_screenshot.sh: timed out waiting for $what" >&2
    return 1
  }
  mapped() { window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1); [[ -n "$window" ]]; }
  framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q "= "; }
  focused() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$window" ]]; }
  # Painted and at rest: two grabs in a row show the same pixels (the
  # caret blinks only twice a second).
  previous=
  settled() {
    local now
    now=$(xwd -id "$window" -silent | md5sum)
    [[ "$now" == "$previous" ]] && return 0
    previous=$now
    sleep 0.05
    return 1
  }
  await "the window" mapped
  await "the frame" framed
  await "the keyboard focus" focused
  await "the first frame" settled

  # The frame that the window manager put around the window: its ancestor
  # whose parent is the root.
  root=$(xwininfo -root | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")
  frame=$(printf "0x%x" "$window")
  while :; do
    parent=$(xwininfo -children -id "$frame" | sed -n "s/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p")
    [[ -z "$parent" || "$parent" == "$root" ]] && break
    frame=$parent
  done
  import -window "$frame" "$1"
  wmctrl -i -c "$window"
  wait "$pid"
  trap - EXIT
' "$program" "$output"
