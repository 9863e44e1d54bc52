#!/usr/bin/env bash
# Checks a built tessorin .deb as Debian would: lintian finds no error or warning, every file a
# desktop, a software centre and man expect is there and valid, and the programs are stripped
# and hardened.
#   check_package.sh PACKAGE.deb
set -euo pipefail
deb="$1"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

echo "== lintian $deb"
if ! lintian --fail-on error,warning "$deb"; then
  fail "lintian reports errors or warnings"
fi
echo "== lintian -I -E --pedantic (for the record)"
lintian -I -E --pedantic "$deb" || true

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

expected=(
  usr/bin/tessorin usr/bin/tessorin-print usr/bin/tessorin-sheets usr/bin/tessorin-marks
  usr/share/applications/tessorin.desktop usr/share/applications/tessorin-print.desktop
  usr/share/applications/tessorin-marks.desktop
  usr/share/metainfo/io.github.tessorin.Tessorin.metainfo.xml
  usr/share/doc/tessorin/copyright usr/share/doc/tessorin/changelog.gz
  usr/share/doc/tessorin/使用说明.html  # the guide the print window's 帮助 opens
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tessorin.png")
done
for page in tessorin tessorin-print tessorin-sheets tessorin-marks; do
  expected+=("usr/share/man/man1/$page.1.gz" "usr/share/man/zh_CN/man1/$page.1.gz")
done
for file in "${expected[@]}"; do
  [[ -f "$root/$file" ]] || fail "missing /$file"
done

# 帮助 looks for the guide from the program's own folder: there must be one where it looks.
echo "== the guide where tessorin-print looks for it"
guide="$(strings -e S "$root/usr/bin/tessorin-print" | grep -m1 '^\.\./.*/使用说明\.html$' || true)"
[[ -n "$guide" && -f "$root/usr/bin/$guide" ]] ||
  fail "tessorin-print looks for its guide at ${guide:-no place} from /usr/bin"

echo "== appstreamcli, desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.tessorin.Tessorin.metainfo.xml" ||
  fail "the metainfo does not validate"
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
done

# The print window opens class lists, not every text file: installed, it is the default for the
# list types and never for text/plain (a .txt list opens through 打开名单 or 打开方式). Asked of a
# private data root, configuration and home, so nothing system-wide is read or touched.
echo "== xdg-mime: the types the print window claims"
update-desktop-database "$root/usr/share/applications"
xdg_home="$(mktemp -d)"
default_for() {
  env -i PATH=/usr/bin:/bin HOME="$xdg_home" XDG_DATA_HOME="$xdg_home/data" \
    XDG_CONFIG_HOME="$xdg_home/config" XDG_CONFIG_DIRS="$xdg_home/config" \
    XDG_DATA_DIRS="$root/usr/share" xdg-mime query default "$1"
}
for type in text/csv text/tab-separated-values \
  application/vnd.openxmlformats-officedocument.spreadsheetml.sheet \
  application/vnd.ms-excel application/vnd.oasis.opendocument.spreadsheet; do
  [[ "$(default_for "$type")" == tessorin-print.desktop ]] ||
    fail "$type does not open with tessorin-print.desktop"
done
if [[ "$(default_for text/plain)" == *tessorin* ]]; then
  fail "text/plain opens with $(default_for text/plain)"
fi
rm -rf "$xdg_home"

echo "== stripped and hardened"
for program in tessorin tessorin-print tessorin-sheets tessorin-marks; do
  binary="$root/usr/bin/$program"
  if readelf -S "$binary" | grep -q '\.symtab'; then
    fail "$program is not stripped"
  fi
  readelf -d "$binary" | grep -q 'BIND_NOW' || fail "$program is not linked with -z now"
  readelf -l "$binary" | grep -q 'GNU_RELRO' || fail "$program has no RELRO"
done
# lintian's own judgement of the hardening flags, whose tags are only information.
hardening="$(lintian -I --tags hardening-no-fortify-functions,hardening-no-bindnow,hardening-no-relro,hardening-no-pie "$deb" 2>/dev/null || true)"
if [[ -n "$hardening" ]]; then
  fail "not hardened: $hardening"
fi

echo "== $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, installs $(du -sk "$root/usr" | cut -f1) KiB"
if ((failures > 0)); then
  echo "$failures package checks failed"
  exit 1
fi
echo "every package check passed"
