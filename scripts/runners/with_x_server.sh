#!/usr/bin/env bash
# Runs a command inside a private Xvfb server with the openbox window
# manager, then stops both, and exits with the command's exit code. The
# command sees DISPLAY and XDG_RUNTIME_DIR.
#   scripts/runners/with_x_server.sh [--no-wm] command args...
set -euo pipefail
wm=1
if [[ "${1:-}" == "--no-wm" ]]; then wm=0; shift; fi

# How long the server and the window manager may take to become ready: far
# more than either takes on a machine busy with other builds.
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
# process given lives; fails otherwise.
wait_for() {
  local pid=$1 deadline=$((SECONDS + limit))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || return 1
    ((SECONDS <= deadline)) || return 1
    sleep 0.1
  done
}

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
if ! wait_for "$xvfb" test -s "$runtime/display"; then
  echo "with_x_server.sh: Xvfb reported no display (it ended, or ${limit} s passed); it printed:" >&2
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
  if ! wait_for "$wm_pid" wm_ready; then
    echo "with_x_server.sh: openbox did not get ready on $DISPLAY (it ended, or ${limit} s passed); it printed:" >&2
    cat "$runtime/openbox.log" >&2 || true
    exit 1
  fi
fi

status=0
"$@" || status=$?
exit "$status"
