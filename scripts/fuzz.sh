#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer and the address and UB sanitizers, then runs each for
# SECONDS (default 60) from a copy of its committed corpus.
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
for target in build_worksheets_fuzzer fit_cell_fuzzer roster_fuzzer marks_file_fuzzer; do
  work="$(mktemp -d)"
  mkdir "$work/corpus"
  cp fuzz/corpus/"$target"/* "$work/corpus"
  echo "== $target for ${seconds}s"
  limits=()
  if [[ "$target" == roster_fuzzer || "$target" == marks_file_fuzzer ]]; then
    # One file is read within bounded memory: no single allocation past the largest part a
    # workbook may unpack to, twice over for a string's growth. The whole process may grow
    # further, since the sanitizer's quarantine and the corpus grow with the run.
    limits=(-malloc_limit_mb=128 -rss_limit_mb=2048)
  fi
  status=0
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=20000 -print_final_stats=1 \
    -artifact_prefix="$work/" "${limits[@]}" "$work/corpus" > "$work/log" 2>&1 || status=$?
  grep -E "^(stat::|#[0-9]+ +DONE|==|fault|SUMMARY)" "$work/log" || true
  if [[ "$status" -ne 0 ]]; then
    tail -n 40 "$work/log" >&2
    for found in "$work"/crash-* "$work"/leak-* "$work"/oom-* "$work"/timeout-* "$work"/slow-unit-*; do
      [[ -e "$found" ]] && { echo "input that stopped it (base64):" >&2; base64 -w0 "$found" >&2; echo >&2; }
    done
    rm -rf "$work"
    echo "$target found a fault (exit $status)" >&2
    exit 1
  fi
  rm -rf "$work"
done
