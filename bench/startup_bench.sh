#!/usr/bin/env bash
# Start-up of the real program against two yardsticks: the floor, a Qt
# program with the same kinds of widgets, fonts and style and none of
# Trelvand's own code (startup/same_widgets_window.cpp), and an empty Qt
# Widgets window of the same size (startup/empty_window.cpp). For each: the
# time from process start to the window's map and to its first painted
# frame, and the peak resident set, each the median of several starts made
# in one private X server (Xvfb with openbox), the three programs taking
# turns in a rotating order.
#
#   bench/startup_bench.sh BUILD_DIR [STARTS]     (STARTS defaults to 21)
#
# On a shared machine each start varies by a tenth or more, and even over a
# couple of dozen starts a ratio still moves by a few hundredths from one
# run to the next: compare programs within one run, not across runs.
#
# Target: Trelvand takes at most 1.07 times the floor's time to the first
# painted frame and at most 1.05 times its peak resident set; the ratios to
# the empty window are printed beside them, for information. The script
# prints the figures and whether the target is met; it fails only when it
# cannot measure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: startup_bench.sh BUILD_DIR [STARTS]}")
starts=${2:-21}
program="$build/src/app/Trelvand"
[[ -x "$program" ]] || { echo "startup_bench.sh: no program at $program" >&2; exit 1; }

work=$(mktemp -d /tmp/trelvand-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The helpers are built here, the two yardsticks as a release build would be.
cc -O2 -std=c11 -Wall -Wextra "$here/startup/startup_timer.c" -lX11 \
  -o "$work/startup_timer"
for yardstick in same_widgets_window empty_window; do
  # shellcheck disable=SC2046  # pkg-config's flags are meant to split
  g++ -O2 -std=c++17 -fPIC "$here/startup/$yardstick.cpp" \
    $(pkg-config --cflags --libs Qt6Widgets) -o "$work/$yardstick"
done

# The first painted frame, recognised by one client pixel: for Trelvand the
# white inside the inductor's circuit loop of its background picture (no
# control and no window colour lies there), for the floor its white
# picture, for the empty window its default background.
trelvand=(100 300 FFFFFF "$program")
floor=(100 300 FFFFFF "$work/same_widgets_window")
empty=(100 300 EFEFEF "$work/empty_window")

# shellcheck disable=SC2016  # the script runs inside the X server
"$here/../scripts/runners/with_x_server.sh" bash -c '
  set -euo pipefail
  timer=$1 starts=$2 out=$3
  shift 3
  # Four words for each program: X Y RRGGBB PROGRAM.
  programs=("$@") names=(trelvand floor empty)
  start() { "$timer" "${programs[@]:4 * $1:4}"; }
  # One start of each first, so that all find their libraries in the page
  # cache; not counted.
  for k in 0 1 2; do start "$k" >/dev/null; done
  for ((i = 0; i < starts; ++i)); do
    for ((j = 0; j < 3; ++j)); do
      k=$(((i + j) % 3))
      echo "${names[k]} $(start "$k")" >>"$out"
    done
  done
' startup_bench.sh "$work/startup_timer" "$starts" "$work/runs" \
  "${trelvand[@]}" "${floor[@]}" "${empty[@]}"

/usr/bin/python3 - "$work/runs" "$starts" <<'EOF'
import statistics
import sys

runs = {"trelvand": [], "floor": [], "empty": []}
with open(sys.argv[1]) as f:
    for line in f:
        name, *fields = line.split()
        runs[name].append({k: float(v) for k, v in (x.split("=") for x in fields)})

for name, rows in runs.items():
    bad = [r for r in rows if r["exit"] != 0]
    if bad:
        print(f"note: {name} exited with {sorted({int(r['exit']) for r in bad})} "
              f"after the close request in {len(bad)} of {len(rows)} starts")

def median(name, key):
    return statistics.median(r[key] for r in runs[name])

TIME_TARGET, MEMORY_TARGET = 1.07, 1.05
print(f"Start-up under Xvfb and openbox, median of {sys.argv[2]} starts each "
      "(ms from process start):")
print(f"{'':18}{'Trelvand':>10}{'floor':>8}{'empty':>8}"
      f"{'/floor':>8}{'/empty':>8}  target /floor")
figures = [("to map", "map_ms", 1, None),
           ("to first paint", "paint_ms", 1, TIME_TARGET),
           ("peak RSS (MiB)", "peak_rss_kib", 1024, MEMORY_TARGET)]
ratios = {}
for label, key, scale, target in figures:
    t, f, e = (median(name, key) / scale for name in runs)
    ratios[key] = t / f
    verdict = "" if target is None else \
        f"  at most {target:.2f}: " + ("yes" if t / f <= target else "no")
    print(f"{label:18}{t:10.1f}{f:8.1f}{e:8.1f}{t / f:8.3f}{t / e:8.3f}{verdict}")
print("first paint, fastest to slowest: " + ", ".join(
    f"{name} {min(r['paint_ms'] for r in rows):.1f}-"
    f"{max(r['paint_ms'] for r in rows):.1f} ms" for name, rows in runs.items()))
met = ratios["paint_ms"] <= TIME_TARGET and ratios["peak_rss_kib"] <= MEMORY_TARGET
print(f"target: at most {TIME_TARGET} times the floor for the first paint "
      f"({ratios['paint_ms']:.3f}) and {MEMORY_TARGET} times for the peak RSS "
      f"({ratios['peak_rss_kib']:.3f}): " + ("met" if met else "NOT met"))
EOF
