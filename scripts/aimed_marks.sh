#!/usr/bin/env bash
# Writes a marks file of one pupil's ten pages for the pictures of practice aimed at errors:
# divisions with remainder (26-30, 34) and two-digit quotients (21-25, 33) often wrong.
#   aimed_marks.sh OUT.json
set -euo pipefail
run='"class":"四(2)班","seed":5,"firstSet":1,"sameSet":false'
{
  printf '{"format":"tessorin-marks","version":1,\n"runs":[{%s,"firstPage":1,"lastPage":10,' "$run"
  printf '"part":"problems","classFiles":1,"date":"2026-11-02","program":"Tessorin 1.00",'
  printf '"pupils":[{"number":1,"name":"王小明","set":1}]}],\n"marks":['
  for page in 1 2 3 4 5 6 7 8 9 10; do
    case $((page % 3)) in
      0) wrong='[22,26,27,30,34]' ;;
      1) wrong='[3,21,26,28,33]' ;;
      *) wrong='[24,27,29]' ;;
    esac
    [[ $page == 1 ]] || printf ','
    printf '\n{"run":{%s},"pupil":1,"name":"王小明","set":1,"page":%d,"absent":false,' "$run" "$page"
    printf '"seconds":%d,"wrong":%s,"marked":"2026-11-%02dT09:30:00.000Z"}' $((600 + page * 7)) "$wrong" $((page + 1))
  done
  printf ']}\n'
} >"$1"
