#!/usr/bin/env bash
# Runs a command inside a private Xvfb server with the openbox window
# manager, then stops both, and exits with the command's exit code. The
# command sees DISPLAY and XDG_RUNTIME_DIR.
#   scripts/runners/with_x_server.sh [--no-wm] command args...
set -euo pipefail
wm=1
if [[ "${1:-}" == "--no-wm" ]]; then wm=0; shift; fi

# How long the server and the window manager may take to become ready: far
# more than either takes on a machine busy with other builds (about 1 s on
# two cores that stress-ng keeps busy too).
limit=60

runtime=$(mktemp -d /tmp/trelvand-x.XXXXXX)
chmod 700 "$runtime"
xvfb=
wm_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
  if [[ -n "$wm_pid" ]]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb" ]]; then kill "$xvfb" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# Waits until the test given holds, for at most $limit seconds, while the
# process given lives, and says how long it took; fails otherwise, saying
# why.
#   wait_for WHAT PID TEST...
wait_for() {
  local what=$1 pid=$2 start=$EPOCHREALTIME deadline=$((SECONDS + limit))
  shift 2
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null || ((SECONDS > deadline)); then
      echo "with_x_server.sh: no $what after $(since "$start") s (bound $limit s)$(
        kill -0 "$pid" 2>/dev/null || echo ": it ended"); it printed:" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "with_x_server.sh: $what after $(since "$start") s (bound $limit s)" >&2
}
# Seconds since a time as EPOCHREALTIME gives it, to a tenth.
since() { awk -v from="$1" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }'; }

# Without a display number Xvfb takes the first one that no other server
# holds, and writes it to -displayfd once it accepts clients; no number
# chosen here can collide with a server that another program starts.
# -noreset: by default the server resets when its last client leaves, and
# drops a client still connecting at that moment (the window manager, while
# the readiness check below disconnects, or a program under test while a
# tool that drove it disconnects).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
xvfb=$!
if ! wait_for "display from Xvfb" "$xvfb" test -s "$runtime/display"; then
  cat "$runtime/xvfb.log" >&2 || true
  exit 1
fi
DISPLAY=":$(tr -d '\n' <"$runtime/display")"
export DISPLAY XDG_RUNTIME_DIR="$runtime"

# openbox is ready once it has put its check window on the root window.
# shellcheck disable=SC2317  # called through wait_for
wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if [[ $wm -eq 1 ]]; then
  openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
  wm_pid=$!
  if ! wait_for "openbox ready on $DISPLAY" "$wm_pid" wm_ready; then
    cat "$runtime/openbox.log" >&2 || true
    exit 1
  fi
fi

status=0
"$@" || status=$?
exit "$status"
