#!/usr/bin/env bash
# Standard input a Linux file handed to the program by Wine, which can tell nothing of what it
# is: refused naming standard input, before any output is made.
#   wine_linux_stdin.sh PROGRAM.exe
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '1\n' >a.txt
printf '2\n' >b.txt
printf 'a.txt b.txt c.txt\n' >names
status=0
# The runner notes on standard error a start it made again; the program's own line is checked.
sh "$here/wine_run.sh" "$exe" <names >out 2>err || status=$?
failures=0
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected $(printf '%q' "$2"), got $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}
expect status 1 "$status"
expect error $'interclasare: intrarea standard: eroare de intrare/iesire\r' "$(grep -v '^wine_run.sh: ' err)"
expect "no output" "a.txt b.txt err names out" "$(echo *)"
[ "$failures" -eq 0 ]
