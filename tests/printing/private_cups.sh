#!/usr/bin/env bash
# Runs a command beside a CUPS scheduler of its own: a private configuration, spool and socket in
# a temporary folder, nothing of the machine's printing touched. The command finds it through
# CUPS_SERVER. Each queue's jobs end as one file, TESSORIN_TEST_PRINTED_DIR/QUEUE.pdf, replaced by
# each job: the PDF the driver's filters made of it, as a PDF printer would get it. The queues:
#   tessorin-test     A4 with no margins (TESSORIN_TEST_QUEUE; its file is TESSORIN_TEST_PRINTED)
#   tessorin-generic  cups-filters' Generic PDF driver on A4: margins of 6.3 and 12.7 mm
#   tessorin-letter   cups-filters' HP Color LaserJet CM3530 driver, Letter by default
#   tessorin-wide     A4 with 20 mm margins, wider than the sheets'
# Exit status 77 (skipped) when no scheduler can start.
#   private_cups.sh COMMAND [ARGUMENT...]
set -euo pipefail

if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  echo "private_cups.sh: skipped: cupsd is not installed (scripts/setup.sh --for-tests installs it)" >&2
  exit 77
fi
root=$(mktemp -d)
chmod 755 "$root"
mkdir -m 755 "$root/spool" "$root/cache" "$root/state" "$root/log"
mkdir -m 1777 "$root/tmp" "$root/printed"
cleanup() {
  if [[ -n "${cupsd_pid:-}" ]]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

cat >"$root/cupsd.conf" <<CONF
Listen $root/cups.sock
LogLevel ${TESSORIN_CUPS_LOG:-warn}
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$root/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $root
RequestRoot $root/spool
TempDir $root/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
User lp
Group lp
CONF

cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$root/cups.sock"
for _ in $(seq 50); do
  [[ -S "$root/cups.sock" ]] && lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "private_cups.sh: skipped: cupsd did not start:" >&2
  tail -5 "$root/log/error_log" >&2 || true
  exit 77
fi
export TESSORIN_TEST_PRINTED_DIR="$root/printed"
export TESSORIN_TEST_QUEUE=tessorin-test
export TESSORIN_TEST_PRINTED="$TESSORIN_TEST_PRINTED_DIR/$TESSORIN_TEST_QUEUE.pdf"
vendor_ppds=/usr/share/ppd/cupsfilters
add_queue() {  # NAME PPD [OPTION...]
  local name=$1 ppd=$2
  shift 2
  if [[ ! -r "$ppd" ]]; then
    echo "private_cups.sh: $ppd is missing (scripts/setup.sh --for-tests installs cups-filters)" >&2
    exit 1
  fi
  lpadmin -p "$name" -E -v "file://$TESSORIN_TEST_PRINTED_DIR/$name.pdf" -P "$ppd" "$@" 2>&1 |
    grep -v 'deprecated' >&2 || true
}
here=$(dirname "$0")
add_queue tessorin-test "$here/pdf_printer.ppd"
add_queue tessorin-generic "$vendor_ppds/Generic-PDF_Printer-PDF.ppd" -o PageSize=A4
add_queue tessorin-letter "$vendor_ppds/HP-Color_LaserJet_CM3530_MFP-PDF.ppd"
add_queue tessorin-wide "$here/wide_margin_printer.ppd"
"$@"
