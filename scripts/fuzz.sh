#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer and the address and UB sanitizers, then runs each for
# SECONDS (default 60) from a copy of its committed corpus.
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
for target in build_worksheets_fuzzer fit_cell_fuzzer roster_fuzzer marks_file_fuzzer; do
  corpus="$(mktemp -d)"
  cp fuzz/corpus/"$target"/* "$corpus"
  echo "== $target for ${seconds}s"
  limits=()
  if [[ "$target" == roster_fuzzer || "$target" == marks_file_fuzzer ]]; then
    limits=(-rss_limit_mb=512)  # a list or a marks file is read within bounded memory
  fi
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=20000 -print_final_stats=1 "${limits[@]}" \
    "$corpus" 2>&1 | grep -E "^(stat::|#[0-9]+ +DONE|==|fault|SUMMARY)" || true
  # libFuzzer exits non-zero on a fault; PIPESTATUS keeps that from being swallowed by grep.
  status="${PIPESTATUS[0]}"
  rm -rf "$corpus"
  if [[ "$status" -ne 0 ]]; then
    echo "$target found a fault (exit $status)" >&2
    exit 1
  fi
done
