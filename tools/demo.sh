#!/usr/bin/env bash
# The terminal's demo: builds DorvTerm and the demo board, prepares a demo directory
# (a dorvterm.cfg with every default and a user name, a dorvterm.ports whose phonebook
# holds the board, the board's fast-menu screen database, its log-on script LOGON compiled
# by dorvscom),
# starts the board on 127.0.0.1, runs dorvterm in this terminal and stops the board when
# the terminal ends. Call the board with ATDT555-1234 and Enter; leave with Alt-X.
#   DORV_DEMO_DIR=DIR   where the demo's files go (default: build/demo)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target dorvterm dorvcfg dorvscom dorv_demobbs dorv_democonfig dorvzdb >/dev/null

demo=${DORV_DEMO_DIR:-$root/build/demo}
mkdir -p "$demo"
build/bin/dorv_democonfig "$demo" --bbs-data-path boards --user-name "Demo Caller" --phone-file

# The board's fast-menu screen in a screen database, under the key its F page sends.
mkdir -p "$demo/boards"
build/bin/dorv_demobbs --write-fast-menu "$demo/fastmenu.ans"
build/bin/dorvzdb build "$demo/boards/LOOPBACK" 0x00C0FFEE full "$demo/fastmenu.ans" >/dev/null

# The board's log-on script: answers its Name: and Password: prompts.
cp tools/demobbs/LOGON.SOR "$demo/LOGON.SOR"
(cd "$demo" && "$root/build/bin/dorvscom" LOGON >/dev/null)
[ -f "$demo/LOGON.COD" ] || { echo "the log-on script did not compile" >&2; exit 1; }

# The board picks a free port and says which; its art page shows the art files kept
# with the tests.
art=(--art "$root/tests/fixtures/corpus/ansi")
board_out="$demo/board.out"
: >"$board_out"
# The board's file area: a file its D page sends by ZMODEM, uploads kept in uploads/.
mkdir -p "$demo/board-files"
[ -f "$demo/board-files/HELLO.TXT" ] || printf 'Hello from the loopback board.\r\n' >"$demo/board-files/HELLO.TXT"
build/bin/dorv_demobbs --port 0 --ask-logon --files "$demo/board-files" "${art[@]}" >"$board_out" 2>&1 &
board=$!
# A second "board" that never answers, for the directory's failing entry.
silent_out="$demo/silent.out"
: >"$silent_out"
build/bin/dorv_demobbs --unanswered --port 0 >"$silent_out" 2>&1 &
silent=$!
trap 'kill "$board" "$silent" 2>/dev/null; wait "$board" "$silent" 2>/dev/null || true' EXIT
listening_port() {  # FILE PID
  local found=
  for _ in $(seq 100); do
    found=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1")
    [ -n "$found" ] && break
    kill -0 "$2" 2>/dev/null || { cat "$1" >&2; return 1; }
    sleep 0.05
  done
  [ -n "$found" ] || { echo "demo board did not start" >&2; return 1; }
  echo "$found"
}
port=$(listening_port "$board_out" "$board")
silent_port=$(listening_port "$silent_out" "$silent")

cat >"$demo/dorvterm.ports" <<PORTS
# The built-in modem on every port; its phonebook holds the demo board.
COM1 = modem
DIAL 555-1234 = 127.0.0.1:$port
# The directory's failing entries: a closed port (BUSY) and a board that never answers.
DIAL 555-0001 = 127.0.0.1:1
DIAL 555-0002 = 127.0.0.1:$silent_port
PORTS

cat <<TEXT
The demo board listens on 127.0.0.1:$port.
In DorvTerm type  ATDT555-1234  and Enter to call it (or ATDT127.0.0.1:$port);
the board asks for a name and a password (any password will do); the log-on script
LOGON in the demo directory answers both when F9 runs it. Or press Alt-D, pick the
board in the directory DorvTerm.FON and press Enter: once it connects, its log-on
script LOGON answers both prompts (the two boards that fail show the redial loop). Pick pages
with their letters, G logs off; Alt-X and Enter leave DorvTerm.
Fast menus: Alt-B and Enter choose the board's screen database LOOPBACK; then F shows
the stored screen at once, while the board's own copy follows at a slow line's pace.
Alt-J opens a shell (exit returns to the call), Alt-G runs DorvCfg on the demo's
dorvterm.cfg and Alt-P changes the line settings of the running terminal.
The log and capture files are written to $demo.
TEXT
sleep 2
cd "$demo"
# Alt-G runs the dorvcfg beside dorvterm.
"$root/build/bin/dorvterm" || true
