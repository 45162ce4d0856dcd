#!/bin/sh
# Runs a Windows test program under Wine. Now and then Wine fails to start a process at all: it
# ends at once with a failure before the program prints its first line, having printed nothing
# or only a complaint of its own ("wine client error:0: recvmsg: Connection reset by peer").
# Such a run, and only such a run, is made again, up to three times in all.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  wine "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || grep -qv '^wine' "$err"; then break; fi
  echo "wine_run.sh: Wine failed ($status) before the program printed anything, attempt $attempt" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
