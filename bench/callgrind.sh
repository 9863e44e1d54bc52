#!/usr/bin/env bash
# Instructions per build, counted by valgrind's callgrind: unlike seconds, the count does not
# drift with the machine's load. Counts everything BuildWorksheets runs, its draws included.
# Usage: bench/callgrind.sh [BUILD_DIR] [BUILDS]   (defaults: build/default, 50)
set -euo pipefail
build_dir="${1:-build/default}"
builds="${2:-50}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

total=$(valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
  --toggle-collect='tessorin::BuildWorksheets*' \
  "$build_dir/cli/tessorin-sheets" --seed 1 --count "$builds" 2>&1 >"$scratch/sheets.txt" |
  awk '/Collected :/ { print $NF }')
echo "instructions per build: $((total / builds))"
