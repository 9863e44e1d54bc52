#!/usr/bin/env bash
# Instructions per build, counted by valgrind's callgrind: unlike seconds, the count does not
# drift with the machine's load. Reports one build and the uniform draws inside it.
# Usage: bench/callgrind.sh [BUILD_DIR] [BUILDS]   (defaults: build/default, 50)
set -euo pipefail
build_dir="${1:-build/default}"
builds="${2:-50}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Instructions executed inside the named function and everything it calls, over all builds.
collected() {
  valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" --toggle-collect="$1" \
    "$build_dir/cli/tessorin-sheets" --seed 1 --count "$builds" 2>&1 >"$scratch/sheets.txt" |
    awk '/Collected :/ { print $NF }'
}

total=$(collected 'tessorin::BuildWorksheets*')
draws=$(collected 'tessorin::NextUniform*')
echo "instructions per build:      $((total / builds))"
echo "of which the uniform draws:  $((draws / builds))"
awk -v t="$total" -v d="$draws" 'BEGIN { printf "build / draws:               %.2f\n", t / d }'
