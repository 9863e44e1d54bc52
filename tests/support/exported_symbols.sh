#!/usr/bin/env bash
# Usage: exported_symbols.sh NAME ALLOWED OBJECT...
# Passes when the object file among OBJECT... whose name holds NAME defines no external symbol
# but ALLOWED. The AVX2 refill's object is built for AVX2 alone: anything else it shared by
# name (an inline helper kept out of line at -O0) could be the copy the whole program runs.
set -euo pipefail
name="$1"
allowed="$2"
shift 2
for object in "$@"; do
  if [[ "$object" == *"$name"* ]]; then
    exported="$(nm --defined-only --extern-only --demangle "$object" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')"
    # DW.ref.* name the C++ exception personality routine and __odr_asan.* the address
    # sanitizer's marks on globals: neither is code built for the object.
    unexpected="$(grep -vxF "$allowed" <<<"$exported" | grep -v -e "^DW\.ref\." -e "^__odr_asan" || true)"
    if [[ -n "$unexpected" ]]; then
      echo "$object exports more than $allowed:"
      echo "$unexpected"
      exit 1
    fi
    echo "$object exports only: $exported"
    exit 0
  fi
done
echo "no object named $name: nothing to check on this machine"
