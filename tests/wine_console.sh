#!/usr/bin/env bash
# Types Romanian file names at a real Windows console (Wine inside tmux) and checks, byte for
# byte, the files opened and created, the lines shown on screen and the exit status.
#   wine_console.sh PROGRAM.exe LOCALE_DIR CONSOLE_KEYS.exe
# LOCALE_DIR: where ro_RO.UTF-8 is, or will be, made; CONSOLE_KEYS.exe: tests/console_keys_windows.cpp.
set -euo pipefail
exe=$1
locales=$2
keys=$3
windows_exe="Z:${exe//\//\\}" # as cmd names it: Wine shows "/" as drive Z:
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

# Waits until $1 lines ask for one: cmd's prompt, or the program's first question. The line
# typed before the last has then run, or is being answered.
wait_prompts() {
  for _ in $(seq 1 120); do
    [ "$(screen | grep -cE '^[A-Z]:[^ ]*>|Nume fisier 1:')" -ge "$1" ] && return 0
    sleep 0.25
  done
  echo "timed out waiting for prompt $1"
  screen
  return 1
}

# The session's files, in byte order whatever the locale.
files() { LC_ALL=C ls "$work/d" | paste -sd ' '; }

# check WHAT EXPECTED ACTUAL
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    echo "  expected: $(printf '%q' "$2")"
    echo "  actual:   $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}

# The files of a session, and a console for it in tmux running the shell command START.
console() {
  local lang=$1 start=$2
  rm -rf "$work/d" && mkdir "$work/d"
  printf '1\n3\n' >"$work/d/număr.txt"
  printf '9\n' >"$work/d/numar.txt" # a decoy: the name without its diacritic
  printf '2\n' >"$work/d/b.txt"
  printf '4\n' >"$work/d/a b.txt"
  tmux -L "$sock" kill-server 2>/dev/null || true
  sock=interclasare-$$-$((${sock##*-} + 1))
  # The Unix terminal would take Ctrl-Z as its suspend key; a Windows console has none.
  tmux -L "$sock" new-session -d -s t -x 160 -y 30 \
    "cd '$work/d' && stty susp undef && LOCPATH='$locales' LANG=$lang $start; sleep 600"
}

# Waits until Wine's console has the terminal in its raw mode: keys typed before it has are
# echoed and turned by the terminal itself (Enter as ^J), which a loaded machine shows.
wait_console() {
  local tty
  tty=$(tmux -L "$sock" display -p -t t '#{pane_tty}')
  for _ in $(seq 1 120); do
    stty -a -F "$tty" 2>/dev/null | grep -qw -- -icanon && return 0
    sleep 0.25
  done
  echo "timed out waiting for Wine's console to take the terminal"
  return 1
}

# Types $1 and Enter, once Wine's console reads keys.
type_line() {
  wait_console || failures=$((failures + 1))
  tmux -L "$sock" send-keys -t t -l "$1"
  tmux -L "$sock" send-keys -t t Enter
}

# One session: WHAT, LANG, LAUNCHER (direct or cmd), then the answers to type, each followed
# by Enter (a lone ^Z types Ctrl-Z). Leaves the screen in $shown and the status in $status.
session() {
  local what=$1 lang=$2 launcher=$3
  shift 3
  local start="wine '$exe'"
  [ "$launcher" = cmd ] && start="wine cmd /c '$exe'"
  console "$lang" "$start; echo STATUS=\$?"
  wait_for "Nume fisier 1:" || { failures=$((failures + 1)); return; }
  local next=("Nume fisier 2:" "Nume fisier interclasat:") n=0
  for answer in "$@"; do
    if [ "$answer" = "^Z" ]; then
      wait_console || failures=$((failures + 1))
      tmux -L "$sock" send-keys -t t C-z Enter
    else
      type_line "$answer"
    fi
    # The next answer once its question is asked, as a user types it.
    if [ $((n + 1)) -lt $# ]; then
      wait_for "${next[$n]}" || { failures=$((failures + 1)); return; }
    fi
    n=$((n + 1))
  done
  if [ "$launcher" = direct ]; then
    # Started on its own, the program keeps its window until Enter.
    wait_for "Apasati Enter pentru a inchide fereastra." || failures=$((failures + 1))
    # Nothing typed before the request may answer it: it must still be waiting. That nothing
    # happens has no event to wait for; two seconds stand for it.
    sleep 2
    if screen | grep -q STATUS=; then
      echo "FAIL: $what: the window closed without a new Enter"
      failures=$((failures + 1))
    fi
    wait_console || failures=$((failures + 1))
    tmux -L "$sock" send-keys -t t Enter
  fi
  wait_for "STATUS=" || { failures=$((failures + 1)); return; }
  shown=$(screen)
  status=$(screen | sed -n 's/^STATUS=//p')
  echo "ok so far: $what"
}

# WHAT, LANG, then the command lines to type at cmd, which runs in the console as a user's
# would; its status after the last one is left in $status, the screen in $shown.
at_cmd() {
  local what=$1 lang=$2
  shift 2
  console "$lang" "wine cmd"
  wait_prompts 1 || { failures=$((failures + 1)); return; }
  local n=1
  for line in "$@"; do
    type_line "$line"
    n=$((n + 1))
    wait_prompts "$n" || { failures=$((failures + 1)); return; }
  done
  type_line "echo ST^ATUS=%errorlevel%" # the caret keeps the typed line from matching
  wait_for "STATUS=" || { failures=$((failures + 1)); return; }
  shown=$(screen)
  status=$(screen | sed -n 's/^STATUS=//p')
  echo "ok so far: $what"
}

# WHAT, then the keys console_keys types (\uXXXX a UTF-16 unit, \n Enter), the status and the
# error line the program must end with.
typed_units() {
  local what=$1
  shift
  console C.UTF-8 "wine '$keys' '$1' '$2' '$3' '$windows_exe'; echo STATUS=\$?"
  wait_for "STATUS=" || { failures=$((failures + 1)); return; }
  # A line typed into CON and never ended is echoed before it.
  status=$(screen | sed -n 's/^.*STATUS=//p')
  check "$what" 0 "$status"
  [ "$status" = 0 ] || screen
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

# Enter typed while a long merge runs, the last just before the request: the window still
# waits for a new one, each time, keys that reach the console late from a loaded machine too.
seq 1 2 400000 >"$work/odd.txt"
seq 2 2 400000 >"$work/even.txt"
for run in 1 2 3; do
  console C.UTF-8 "wine '$exe'; echo STATUS=\$?"
  cp "$work/odd.txt" "$work/even.txt" "$work/d/"
  wait_for "Nume fisier 1:" || { failures=$((failures + 1)); continue; }
  type_line "odd.txt even.txt long.txt"
  # Typed until the request shows, once the merge has begun.
  for _ in $(seq 1 1200); do [ -s "$work/d/long.txt" ] && break; sleep 0.05; done
  for _ in $(seq 1 1200); do
    screen | grep -qF "Apasati Enter" && break
    tmux -L "$sock" send-keys -t t Enter
    sleep 0.05
  done
  sleep 2 # that nothing happens has no event to wait for
  if screen | grep -q STATUS=; then
    echo "FAIL: Enter typed during a long merge, run $run: the window closed without a new one"
    failures=$((failures + 1))
  fi
  tmux -L "$sock" send-keys -t t Enter
  wait_for "STATUS=" || { failures=$((failures + 1)); continue; }
  check "the long merge's status, run $run" 0 "$(screen | sed -n 's/^STATUS=//p')"
  check "the long merge's lines, run $run" 400000 "$(wc -l <"$work/d/long.txt")"
done

# The manual's example in cmd, typed as it stands (the program by its path), each command once
# cmd asks for it: the screen shows what the page does, the folder in the prompts aside.
manual_example=$(sed -n '/^ *C:\\lucru> echo 1 4 9/,/^$/p' "$(dirname "$0")/manual.en.txt" |
  sed -e 's/^ *//' -e '/^$/d')
console C.UTF-8 "wine cmd"
asked=1   # the lines that ask: cmd's prompts and the program's first question
answers=0 # answers to type still, after the program started at the console
while IFS= read -r line; do
  if [ "$answers" -gt 0 ]; then
    wait_for "${line%%: *}:" || failures=$((failures + 1))
    type_line "${line#*: }"
    answers=$((answers - 1))
  elif [[ $line == 'C:\lucru> '* ]]; then
    command=${line#'C:\lucru> '}
    wait_prompts "$asked" || failures=$((failures + 1))
    [ "$command" = interclasare ] && answers=3
    command=${command/%interclasare/\"$windows_exe\"}
    type_line "$command"
    asked=$((asked + 1 + (answers > 0)))
  fi
done <<<"$manual_example"
wait_prompts $((asked + 1)) || failures=$((failures + 1)) # the last run's questions, then cmd's
on_screen=
while IFS= read -r line; do
  [[ $line =~ ^[A-Z]:[^\ \>]*\> ]] && line="C:\\lucru> ${line#*>}"
  on_screen+=${on_screen:+$'\n'}${line//"\"$windows_exe\""/interclasare}
done < <(screen | sed -n '/> *echo 1 4 9/,$p' | sed '$d')
check "the manual's example in cmd" "$manual_example" "$on_screen"

# cmd writes a pipe in the console's code page (852 here, not the ANSI 1250).
at_cmd "names piped from cmd" ro_RO.UTF-8 "echo număr.txt b.txt ieşire-ă.txt| \"$windows_exe\""
check "status" 0 "$status"
check "output" $'1\r\n2\r\n3\r\n.' "$(content "$work/d/ieşire-ă.txt")"
check "nothing else made" "a b.txt b.txt ieşire-ă.txt numar.txt număr.txt" "$(files)"

# Bytes that read as UTF-8 and as other text in the code page are never guessed: cmd writes
# "ăş" at code page 852 as C7 AD, UTF-8's U+01ED. The refusal says how to give the name; at code
# page 65001 cmd writes UTF-8, and the name is made.
at_cmd "names piped from cmd that read as UTF-8 too" ro_RO.UTF-8 \
  "echo număr.txt b.txt căşti.txt| \"$windows_exe\""
check "status" 1 "$status"
check "error" 1 "$(echo "$shown" | grep -cF 'interclasare: numele fisierului interclasat: se citeste ca text UTF-8, dar si ca alt text in pagina de cod 852')"
check "nothing made" "a b.txt b.txt numar.txt număr.txt" "$(files)"
at_cmd "the same names at code page 65001" ro_RO.UTF-8 "chcp 65001" \
  "echo număr.txt b.txt căşti.txt| \"$windows_exe\""
check "status" 0 "$status"
check "output" $'1\r\n2\r\n3\r\n.' "$(content "$work/d/căşti.txt")"

# A refused name drops the rest of its line too: cmd runs nothing of it.
at_cmd "a refused name's line goes no further" C.UTF-8 "\"$windows_exe\"" '"" b.txt c.txt & echo RAN'
check "status" 1 "$status"
check "the rest of the line not run" "" "$(echo "$shown" | grep -x RAN || true)"

# Bytes that are not text in the console's code page (UTF-8 here) make no name.
printf 'număr.txt b.txt c\xff.txt\n' >"$work/bad"
at_cmd "names not UTF-8 at a UTF-8 console" C.UTF-8 "chcp 65001" \
  "\"$windows_exe\" < Z:${work//\//\\}\\bad"
check "status" 1 "$status"
check "error" "interclasare: numele fisierului interclasat: contine octeti care nu sunt text nici UTF-8, nici in pagina de cod 65001" \
  "$(echo "$shown" | grep -F 'interclasare:' | sed 's/^.*interclasare:/interclasare:/')"
check "nothing made" "a b.txt b.txt numar.txt număr.txt" "$(files)"

# Half a surrogate pair typed is no character: refused, never made into U+FFFD.
refused="contine octeti care nu sunt text UTF-16"
typed_units "half a pair in the output's name" 'număr.txt b.txt c\ud800.txt\n' 1 \
  "interclasare: numele fisierului interclasat: $refused"
check "nothing made" "a b.txt b.txt err.txt numar.txt număr.txt out.txt" "$(files)"
typed_units "half a pair, then a letter" 'a\udc00x.txt b.txt c.txt\n' 1 \
  "interclasare: numele fisierului 1: $refused"
# The edges of the halves' ranges. Made: the unit below them, alone; the first and the last
# pair; a pair outside the BMP. Each as UTF-16 typed, then the name's UTF-8 bytes.
made=('\ud7ff' '\xed\x9f\xbf' '\ud800\udc00' '\xf0\x90\x80\x80'
  '\udbff\udfff' '\xf4\x8f\xbf\xbf' '\ud83d\ude00' '\xf0\x9f\x98\x80')
for ((i = 0; i < ${#made[@]}; i += 2)); do
  typed_units "typed ${made[i]}" "număr.txt b.txt ${made[i]}.txt\\n" 0 ""
  # shellcheck disable=SC2059 # the bytes are the format
  check "made from ${made[i]}" $'1\r\n2\r\n3\r\n.' "$(content "$work/d/$(printf "${made[i + 1]}").txt")"
done
# Refused: two first halves, two second halves, a first half before the unit above them.
for typed in '\ud800\udbff' '\udc00\udc01' '\udbff\ue000'; do
  typed_units "typed $typed" "număr.txt b.txt c$typed.txt\\n" 1 \
    "interclasare: numele fisierului interclasat: $refused"
done

# Ctrl-C typed at Wine's console, which sends the program no control event: the read it cuts
# short is the interruption, never the end of the input. The status is Windows' for it, as the
# shell sees its low byte (0xC000013A).
# WHAT, the bytes the output holds once the lines typed are read (Ctrl-C drops what the
# console still holds), then the lines.
ctrl_c() {
  local what=$1 read=$2
  shift 2
  console C.UTF-8 "wine '$exe'; echo STATUS=\$?"
  wait_for "Nume fisier 1:" || { failures=$((failures + 1)); return; }
  for line in "$@"; do type_line "$line"; done
  if [ -n "$read" ]; then
    for _ in $(seq 1 120); do
      [ "$(content "$work/d/c.txt")" = "$read." ] && break
      sleep 0.25
    done
  fi
  wait_console || failures=$((failures + 1))
  tmux -L "$sock" send-keys -t t C-c
  wait_for "STATUS=" || { failures=$((failures + 1)); return; }
  shown=$(screen)
  check "$what: status" 58 "$(screen | sed -n 's/^.*STATUS=//p')"
  check "$what: no message" "" "$(echo "$shown" | grep -F 'interclasare:' || true)"
}
ctrl_c "Ctrl-C typed at the second prompt" "" "număr.txt"
check "nothing made" "a b.txt b.txt numar.txt număr.txt" "$(files)"
ctrl_c "Ctrl-C typed while numbers are typed into CON" $'1\r\n' "CON b.txt c.txt" "1"
check "the output's whole lines" $'1\r\n.' "$(content "$work/d/c.txt")"

# Numbers typed into the console end at a line of Ctrl-Z, as `copy con` takes it, or at a
# Ctrl-Z that ends a line's numbers; the merge then completes.
for input in CON 'CONIN$'; do
  typed_units "numbers typed into $input end at a line of Ctrl-Z" "$input b.txt c.txt\n1\n3\n\u001a\n" 0 ""
  check "the merge of what was typed into $input" $'1\r\n2\r\n3\r\n.' "$(content "$work/d/c.txt")"
done
typed_units "a Ctrl-Z after the last number typed" 'CON b.txt c.txt\n1 3\u001a\n' 0 ""
check "the merge of what was typed" $'1\r\n2\r\n3\r\n.' "$(content "$work/d/c.txt")"

# The console's input opens to be written, and takes nothing: refused before any number.
typed_units "CONIN\$ as the output" 'număr.txt b.txt CONIN$\n' 1 \
  "interclasare: CONIN\$: Windows ia numele drept dispozitivul CONIN\$, care nu se deschide (este tastatura consolei, in care nu se poate scrie); alegeti alt nume"
check "nothing made" "a b.txt b.txt err.txt numar.txt număr.txt out.txt" "$(files)"

# Ctrl-C is no end of the input: the program ends as interrupted, with Windows' status for it
# (cmd shows it as -1073741510), and says nothing.
interrupted=3221225786
typed_units "Ctrl-C at the second prompt" 'număr.txt\n\c' "$interrupted" ""
typed_units "Ctrl-C while numbers are typed into CON" 'CON b.txt c.txt\n1\n3\c' "$interrupted" ""
check "the output's whole lines" $'1\r\n.' "$(content "$work/d/c.txt")"

echo "$failures checks failed"
[ "$failures" -eq 0 ]
