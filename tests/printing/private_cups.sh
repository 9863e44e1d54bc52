#!/usr/bin/env bash
# Runs a command beside a CUPS scheduler of its own: a private configuration, spool and socket in
# a temporary folder, nothing of the machine's printing touched. The command finds it through
# CUPS_SERVER and gets one queue, named in TESSORIN_TEST_QUEUE, whose jobs end as files in
# TESSORIN_TEST_PRINTED (one file, replaced by each job; the queue passes jobs on unchanged, so
# the file is the PDF that was sent). Exit status 77 (skipped) when no scheduler can start.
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
export TESSORIN_TEST_QUEUE=tessorin-test
export TESSORIN_TEST_PRINTED="$root/printed/job.pdf"
lpadmin -p "$TESSORIN_TEST_QUEUE" -E -v "file://$TESSORIN_TEST_PRINTED" \
  -P "$(dirname "$0")/pdf_printer.ppd" 2>&1 |
  grep -v 'deprecated' >&2 || true
"$@"
