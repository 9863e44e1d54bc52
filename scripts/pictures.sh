#!/usr/bin/env bash
# Remakes every picture the README and the teachers' guide show (docs/*.png) from the programs
# as built: printed pages from the PDFs tessorin-sheets writes, rendered with pdftoppm; the
# windows drawn offscreen by tests' window_pictures and marks_pictures (which writes the class
# report too); the web page in Chromium (web/screenshots.mjs, when build/web holds the page).
# Each picture is then shrunk losslessly with optipng.
#   pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --for-tests default tessorin-sheets window_pictures marks_pictures >/dev/null
sheets=build/default/cli/tessorin-sheets
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
made=()

# page PDF PAGE NAME: one printed page as docs/NAME.png, at 60 dots an inch (A4: 496 x 702).
page() {
  pdftoppm -f "$2" -l "$2" -r 60 -png -singlefile "$1" "docs/$3"
  made+=("docs/$3.png")
}

# One pupil's set, standard and roomy: its first page of problems and of key.
"$sheets" --pdf "$scratch/set.pdf" --seed 42 --set 5 --class '四(2)班' --name 学生甲
page "$scratch/set.pdf" 1 printed-page
page "$scratch/set.pdf" 21 key-page
"$sheets" --pdf "$scratch/roomy.pdf" --seed 42 --set 5 --class '四(2)班' --name 学生甲 --roomy
page "$scratch/roomy.pdf" 1 roomy-page
page "$scratch/roomy.pdf" 41 roomy-key-page
# A long class and name, whole in the headers.
"$sheets" --pdf "$scratch/long.pdf" --seed 42 --set 3 --class '育才实验小学四年级(2)班' \
  --name '阿依古丽·买买提艾力' --sheets 1-2 --part problems
page "$scratch/long.pdf" 1 long-name-page

# A class list as schools keep one: a title row, then a header row.
list="$scratch/四年级(2)班学生名单.csv"
{
  printf '四年级(2)班学生名单\r\n学号,姓名,性别\r\n'
  number=1
  for name in 王子涵 李欣怡 张浩然 刘雨桐 陈思远 杨梓萱 赵一鸣 黄诗琪 周俊杰 吴佳怡 \
    徐子墨 孙语嫣 马天宇 朱可欣 胡博文 郭晨曦 何宇航 林若曦 高嘉怡 罗浩宇; do
    printf '2023%02d,%s,%s\r\n' "$number" "$name" "$([[ $((number % 2)) == 1 ]] && echo 男 || echo 女)"
    number=$((number + 1))
  done
} >"$list"
# The whole class on one set: its one key. Different sets: the marking key for worksheet page 5.
"$sheets" --roster "$list" --out "$scratch/same" --seed 42 --same-set 2>/dev/null
page "$scratch/same/全班答案.pdf" 1 same-set-key-page
"$sheets" --roster "$list" --out "$scratch/marking" --seed 42 --sheets 5 2>/dev/null
page "$scratch/marking/批改答案.pdf" 1 marking-key-page

# Practice aimed at errors: a pupil's ten latest pages, mostly divisions with remainder and
# with two-digit quotients wrong, as the class report draws them, and the page aimed by them.
bash scripts/aimed_marks.sh "$scratch/aimed.json"
"$sheets" --marks-import "$scratch/aimed.sqlite" --marks-file "$scratch/aimed.json" >/dev/null
"$sheets" --marks-report "$scratch/aimed.sqlite" --class '四(2)班' --pdf "$scratch/aimed-report.pdf"
printf '王小明\n' >"$scratch/one.txt"
TZ=Asia/Shanghai "$sheets" --roster "$scratch/one.txt" --class '四(2)班' --seed 42 --sheets 1-2 \
  --aimed "$scratch/aimed.sqlite" --out "$scratch/aimed" 2>/dev/null
page "$scratch/aimed-report.pdf" 1 aimed-marks
page "$scratch/aimed/01-王小明.pdf" 1 aimed-page

QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/window/screens/desktop.json" \
  build/default/tests/window_pictures docs "$list"
made+=(docs/window.png docs/print-window.png)
# The marks window marking a page, and the class report it exports, from a made-up term's marks.
QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/window/screens/desktop.json" \
  build/default/tests/marks_pictures docs "$scratch/class-report.pdf"
page "$scratch/class-report.pdf" 1 class-report
made+=(docs/marks-window.png)

if [[ -f build/web/tessorin.html ]]; then
  node web/screenshots.mjs
  made+=(docs/web-page.png docs/web-printed-page.png)
else
  echo "pictures.sh: no build/web/tessorin.html (bash scripts/web.sh builds it): the web page's pictures stay" >&2
fi

optipng -quiet -o2 "${made[@]}"
du -k "${made[@]}"
