#!/usr/bin/env bash
# The Windows program writing to a disk that fills up (a 64 KiB tmpfs, under Wine): status 1,
# one line naming the file, and the output cut back to whole lines.
#   wine_full_disk.sh PROGRAM.exe
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/full"
if ! mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  echo "skipped: cannot mount a small tmpfs here (not root?)"
  exit 0
fi
cd "$work"
seq 1000000 1019999 >a.txt # nine bytes a line in the output, with CR LF: 65536 is not a multiple
: >b.txt
status=0
echo "a.txt b.txt full/c.txt" | sh "$here/wine_run.sh" "$exe" >out 2>err || status=$?

failures=0
[ "$status" = 1 ] || { echo "FAIL: status $status, expected 1"; failures=$((failures + 1)); }
grep -qx 'interclasare: full/c.txt: nu mai este spatiu pe dispozitiv; full/c.txt este incomplet, are doar 7281 de numere.' err ||
  { echo "FAIL: error line: $(cat err)"; failures=$((failures + 1)); }
whole=$((65536 / 9 * 9))
sed 's/$/\r/' a.txt >all
expected=$(head -c "$whole" all | sha256sum)
actual=$(sha256sum <full/c.txt)
[ "$expected" = "$actual" ] || {
  echo "FAIL: full/c.txt is $(stat -c %s full/c.txt) bytes, expected the first $whole, whole lines"
  failures=$((failures + 1))
}
echo "$failures checks failed"
[ "$failures" -eq 0 ]
