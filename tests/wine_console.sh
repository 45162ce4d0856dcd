#!/usr/bin/env bash
# Types Romanian file names at a real Windows console (Wine inside tmux) and checks, byte for
# byte, the files opened and created, the lines shown on screen and the exit status.
#   wine_console.sh PROGRAM.exe LOCALE_DIR   (LOCALE_DIR: where ro_RO.UTF-8 is, or will be, made)
set -euo pipefail
exe=$1
locales=$2
export WINEDEBUG=-all
failures=0
work=$(mktemp -d)
sock=interclasare-$$-0 # a server of its own for each session: a dying one cannot be reused
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Wine takes its code pages from the Unix locale: C.UTF-8 gives ANSI 1252 and OEM 437,
# ro_RO.UTF-8 gives 1250 and 852; the latter is made here, as the machine may lack it.
if [ ! -e "$locales/ro_RO.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ro_RO -f UTF-8 "$locales/ro_RO.UTF-8"
fi

# A file's bytes, a "." after them so that a last line end survives the shell.
content() { cat "$1" 2>/dev/null; echo .; }

screen() { tmux -L "$sock" capture-pane -p -t t | sed -e 's/[[:space:]]*$//' -e '/^$/d'; }

# Waits until the screen shows the text $1.
wait_for() {
  for _ in $(seq 1 120); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.25
  done
  echo "timed out waiting for: $1"
  screen
  return 1
}

# check WHAT EXPECTED ACTUAL
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    echo "  expected: $(printf '%q' "$2")"
    echo "  actual:   $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}

# One session: WHAT, LANG, LAUNCHER (direct or cmd), then the answers to type, each followed
# by Enter (a lone ^Z types Ctrl-Z). Leaves the screen in $shown and the status in $status.
session() {
  local what=$1 lang=$2 launcher=$3
  shift 3
  rm -rf "$work/d" && mkdir "$work/d"
  printf '1\n3\n' >"$work/d/număr.txt"
  printf '9\n' >"$work/d/numar.txt" # a decoy: the name without its diacritic
  printf '2\n' >"$work/d/b.txt"
  printf '4\n' >"$work/d/a b.txt"
  local start="wine '$exe'"
  [ "$launcher" = cmd ] && start="wine cmd /c '$exe'"
  tmux -L "$sock" kill-server 2>/dev/null || true
  sock=interclasare-$$-$((${sock##*-} + 1))
  # The Unix terminal would take Ctrl-Z as its suspend key; a Windows console has none.
  tmux -L "$sock" new-session -d -s t -x 160 -y 30 \
    "cd '$work/d' && stty susp undef && LOCPATH='$locales' LANG=$lang $start; echo STATUS=\$?; sleep 600"
  wait_for "Nume fisier 1:" || { failures=$((failures + 1)); return; }
  for answer in "$@"; do
    if [ "$answer" = "^Z" ]; then
      tmux -L "$sock" send-keys -t t C-z
    else
      tmux -L "$sock" send-keys -t t -l "$answer"
    fi
    tmux -L "$sock" send-keys -t t Enter
    sleep 0.3
  done
  if [ "$launcher" = direct ]; then
    # Started on its own, the program keeps its window until Enter.
    wait_for "Apasati Enter pentru a inchide fereastra." || failures=$((failures + 1))
    # Nothing typed before the request may answer it: it must still be waiting.
    sleep 2
    if screen | grep -q STATUS=; then
      echo "FAIL: $what: the window closed without a new Enter"
      failures=$((failures + 1))
    fi
    tmux -L "$sock" send-keys -t t Enter
  fi
  wait_for "STATUS=" || { failures=$((failures + 1)); return; }
  shown=$(screen)
  status=$(screen | sed -n 's/^STATUS=//p')
  echo "ok so far: $what"
}

for lang in C.UTF-8 ro_RO.UTF-8; do
  session "typed names, $lang" "$lang" direct "număr.txt" "b.txt" "ieșire.txt"
  check "status, $lang" 0 "$status"
  check "output, $lang" $'1\r\n2\r\n3\r\n.' "$(content "$work/d/ieșire.txt")"
  check "decoy untouched, $lang" $'9\n.' "$(content "$work/d/numar.txt")"
  check "screen, $lang" "Nume fisier 1: număr.txt
Nume fisier 2: b.txt
Nume fisier interclasat: ieșire.txt
Apasati Enter pentru a inchide fereastra.
STATUS=0" "$shown"

  session "the output is the input, typed, $lang" "$lang" direct "număr.txt b.txt număr.txt"
  check "status, $lang" 1 "$status"
  check "input untouched, $lang" $'1\n3\n.' "$(content "$work/d/număr.txt")"
  check "screen, $lang" "Nume fisier 1: număr.txt b.txt număr.txt
Nume fisier 2: Nume fisier interclasat:
interclasare: număr.txt: este chiar fisierul de intrare număr.txt
Apasati Enter pentru a inchide fereastra.
STATUS=1" "$shown"
done

session "a quoted name with a blank, from a shell's console" C.UTF-8 cmd '"a b.txt"' b.txt c.txt
check "status" 0 "$status"
check "output" $'2\r\n4\r\n.' "$(content "$work/d/c.txt")"
check "no pause under a shell" "" "$(echo "$shown" | grep -F Apasati || true)"

session "Ctrl-Z ends the input" C.UTF-8 cmd "^Z"
check "status" 1 "$status"
check "error" "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 1" \
  "$(echo "$shown" | grep -F 'interclasare:' | sed 's/^.*interclasare:/interclasare:/')"

# Started on its own: the pause waits for a new Enter, whatever was typed before it.
session "Ctrl-Z, then the pause" C.UTF-8 direct "^Z"
check "status" 1 "$status"
session "a refusal with words left on the line, then the pause" C.UTF-8 direct \
  "număr.txt b.txt număr.txt x y"
check "status" 1 "$status"
check "input untouched" $'1\n3\n.' "$(content "$work/d/număr.txt")"

echo "$failures checks failed"
[ "$failures" -eq 0 ]
