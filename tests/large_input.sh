#!/usr/bin/env bash
# An input over 2 GiB, blanks and one number, merged whole: on a 32-bit system the file's offsets
# and size need 64 bits (else "valoare prea mare" at its opening).
#   large_input.sh [EMULATOR ...] PROGRAM
set -euo pipefail
set -- "${@:1:$#-1}" "$(realpath "${!#}")"  # the program from the folder it was named in
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
size=3000000000
if [ "$(df --output=avail -B1 . | tail -n 1)" -lt $((size + 100000000)) ]; then
  echo "skipped: no room for a $size-byte file under $work"
  exit 0
fi
head -c "$size" /dev/zero | tr '\0' ' ' >big.txt
echo 7 >>big.txt
echo 5 >b.txt
status=0
echo "big.txt b.txt c.txt" | "$@" >out 2>err || status=$?
if [ "$status" != 0 ] || ! printf '5\n7\n' | cmp -s - c.txt; then
  echo "FAIL: status $status, error: $(cat err), output: $(head -c 100 c.txt 2>/dev/null)"
  exit 1
fi
echo "ok: a $((size + 2))-byte input merged"
