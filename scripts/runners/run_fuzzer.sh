#!/usr/bin/env bash
# Runs one libFuzzer target for $FUZZ_SECONDS seconds (60 when unset); any
# crash, hang or sanitizer report fails the run. The corpus folder is made
# when missing and seeded from SEEDS_DIR when one is given. The fuzz tests
# of the fuzz preset run it (make fuzz).
#   scripts/runners/run_fuzzer.sh PROGRAM CORPUS_DIR MAX_LEN [SEEDS_DIR]
set -euo pipefail
if [[ $# -lt 3 || $# -gt 4 ]]; then
  echo "usage: scripts/runners/run_fuzzer.sh PROGRAM CORPUS_DIR MAX_LEN [SEEDS_DIR]" >&2
  exit 2
fi
program=$1 corpus=$2 max_len=$3 seeds=${4:-}
mkdir -p "$corpus"
if [[ -n "$seeds" ]]; then cp -n "$seeds"/* "$corpus/" 2>/dev/null || true; fi
exec "$program" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 \
  -max_len="$max_len" -print_final_stats=1 "$corpus"
