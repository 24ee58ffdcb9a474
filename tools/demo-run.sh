#!/usr/bin/env bash
# The demo with programs already built (tools/demo.sh builds them first): prepares the
# demo directory, starts the demo board on 127.0.0.1, runs dorvterm in this terminal and
# stops the board when the terminal ends.
#
# The demo's settings are written only where they are missing: dorvterm.cfg (every
# default and a user name), the phone file DorvTerm.FON (the board and two that fail)
# and dorvterm.ports (the built-in modem, its phonebook holding the board), so what the
# user changes with Alt-D, dorvcfg or an editor stays for the next run. The board keeps
# the port the phonebook names; only when that port is taken does it take another, and
# then only its own DIAL lines are changed.
#   --fresh              starts over: the demo's settings are written anew
#   DORV_DEMO_DIR=DIR    where the demo's files go (default: build/demo)
#   DORV_BIN_DIR=DIR     where the programs are (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=${DORV_BIN_DIR:-$root/build/bin}
demo=${DORV_DEMO_DIR:-$root/build/demo}

fresh=false
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=true ;;
    *) echo "usage: tools/demo.sh [--fresh]" >&2; exit 2 ;;
  esac
done

mkdir -p "$demo"
if $fresh; then
  rm -f "$demo/dorvterm.cfg" "$demo/DorvTerm.FON" "$demo/DorvTerm.ADR" "$demo/dorvterm.ports" \
        "$demo/dorvterm.mac" "$demo/LOGON.SOR"
fi
"$bin/dorv_democonfig" "$demo" --bbs-data-path boards --user-name "Demo Caller" --phone-file --keep-existing

# The board's fast-menu screen in a screen database, under the key its F page sends.
mkdir -p "$demo/boards"
"$bin/dorv_demobbs" --write-fast-menu "$demo/fastmenu.ans"
"$bin/dorvzdb" build "$demo/boards/LOOPBACK" 0x00C0FFEE full "$demo/fastmenu.ans" >/dev/null

# The board's log-on script: answers its Name: and Password: prompts.
[ -f "$demo/LOGON.SOR" ] || cp tools/demobbs/LOGON.SOR "$demo/LOGON.SOR"
(cd "$demo" && "$bin/dorvscom" LOGON >/dev/null) || true
[ -f "$demo/LOGON.COD" ] || { echo "the log-on script LOGON.SOR in $demo did not compile" >&2; exit 1; }

ports_file="$demo/dorvterm.ports"
# The port a DIAL line of the demo's own numbers names, or 0.
named_port() {  # NUMBER
  local found=
  [ -f "$ports_file" ] && found=$(sed -n "s/^DIAL $1 = 127\\.0\\.0\\.1:\\([0-9][0-9]*\\).*/\\1/p" "$ports_file" | head -n1)
  echo "${found:-0}"
}
# Waits for a board to say where it listens; prints the port, or fails when it ended.
listening_port() {  # FILE PID
  local found=
  for _ in $(seq 100); do
    found=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1")
    [ -n "$found" ] && break
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.05
  done
  [ -n "$found" ] || return 1
  echo "$found"
}
boards=()
trap 'kill "${boards[@]}" 2>/dev/null; wait "${boards[@]}" 2>/dev/null || true' EXIT
# Starts a board on the port wanted, else on a free one; sets started_port.
start_board() {  # OUT WANTED-PORT ARGS...
  local out=$1 wanted=$2 try pid
  shift 2
  for try in "$wanted" 0; do
    : >"$out"
    "$bin/dorv_demobbs" --port "$try" "$@" >"$out" 2>&1 &
    pid=$!
    if started_port=$(listening_port "$out" "$pid"); then
      boards+=("$pid")
      return 0
    fi
    wait "$pid" 2>/dev/null || true
    [ "$try" = 0 ] && { cat "$out" >&2; echo "demo board did not start" >&2; return 1; }
  done
}

# The board's file area: a file its D page sends by ZMODEM, uploads kept in uploads/.
mkdir -p "$demo/board-files"
[ -f "$demo/board-files/HELLO.TXT" ] || printf 'Hello from the loopback board.\r\n' >"$demo/board-files/HELLO.TXT"
# Its art page shows the art files kept with the tests.
start_board "$demo/board.out" "$(named_port 555-1234)" --ask-logon --files "$demo/board-files" \
  --art "$root/tests/fixtures/corpus/ansi"
port=$started_port
# A second "board" that never answers, for the directory's failing entry.
start_board "$demo/silent.out" "$(named_port 555-0002)" --unanswered
silent_port=$started_port

notes=()
if [ ! -f "$ports_file" ]; then
  cat >"$ports_file" <<PORTS
# The built-in modem on every port; its phonebook holds the demo board.
COM1 = modem
DIAL 555-1234 = 127.0.0.1:$port
# The directory's failing entries: a closed port (BUSY) and a board that never answers.
DIAL 555-0001 = 127.0.0.1:1
DIAL 555-0002 = 127.0.0.1:$silent_port
PORTS
else
  for pair in "555-1234:$port" "555-0002:$silent_port"; do
    number=${pair%%:*} now=${pair#*:}
    was=$(named_port "$number")
    if [ "$was" != "$now" ] && [ "$was" != 0 ]; then
      sed -i "s/^DIAL $number = 127\\.0\\.0\\.1:$was\\b/DIAL $number = 127.0.0.1:$now/" "$ports_file"
      notes+=("Port $was was taken: DIAL $number in dorvterm.ports now names $now.")
    fi
  done
fi

cat <<TEXT
The demo board listens on 127.0.0.1:$port. In DorvTerm, type ATDT555-1234 and
Enter to call it (or ATDT127.0.0.1:$port). The board asks for a name and a
password (any password will do); F9 and Enter run the log-on script LOGON, which
answers both. Or press Alt-D, pick the board in the directory and press Enter:
once it connects, LOGON answers by itself (the two boards that fail show the
redial loop). Pick pages with their letters, G logs off; Alt-X and Enter leave.
Fast menus: Alt-B and Enter choose the database LOOPBACK, then F on the board
shows the stored screen at once. Alt-J opens a shell (exit returns), Alt-G runs
dorvcfg on the demo's dorvterm.cfg, Alt-P changes the running line settings.

What you change (Alt-D entries, dorvcfg settings, dorvterm.ports) is kept in
$demo for the next run.
To start over with the demo's own settings: bash tools/demo.sh --fresh
TEXT
for note in "${notes[@]}"; do echo "$note"; done
if [ -t 0 ]; then
  echo
  read -r -s -n 1 -p "Press a key to start DorvTerm." || true
  echo
fi
cd "$demo"
# Alt-G runs the dorvcfg beside dorvterm.
"$bin/dorvterm" || true
