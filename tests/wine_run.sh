#!/bin/sh
# Runs a Windows test program under Wine. Now and then Wine fails to start a process at all: it
# ends at once with a failure and has printed nothing, not even a test program's first line.
# Such a run, and only such a run, is made once more.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  wine "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then break; fi
  echo "wine_run.sh: Wine printed nothing and failed ($status), attempt $attempt" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
