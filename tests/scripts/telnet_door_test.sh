#!/usr/bin/env bash
# The telnet demonstration's name prompt: a client that negotiates on
# connecting (the window size, an option offer) and then types its name is
# stored under that name, with nothing of the negotiation in it.
#   tests/scripts/telnet_door_test.sh <varra program>
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
game=$(mktemp -d "${TMPDIR:-/tmp}/varra-telnet-test.XXXXXX")
trap 'rm -rf "$game"' EXIT
cp "$repo"/data/* "$game"/

check() {
  local bytes=$1 expected=$2
  # The client through socat as on a real connection: a socket, whose end
  # after the bytes is a hang-up for the door.
  printf "$bytes" | VARRA_PROGRAM=$program VARRA_CALLER_UTF8=0 \
    socat -t 5 STDIO "SYSTEM:$(printf '%q' "$repo/scripts/telnet-door") --session $(printf '%q' "$game")" \
    >/dev/null 2>&1 || true
  if ! grep -qF "\"$expected\"" "$game/today.dat"; then
    echo "expected \"$expected\" in today.dat after $(printf '%q' "$bytes"); today.dat:" >&2
    cat "$game/today.dat" >&2
    exit 1
  fi
}

# IAC SB NAWS 0 80 0 25 IAC SE, IAC WILL TERMINAL-TYPE, IAC DO ECHO, then the name.
check '\377\372\037\000\120\000\031\377\360\377\373\030\377\375\001Nego Caller\r\n' "NEGO CALLER"
# The same negotiation in the middle of the name, and a CR NUL line end.
check 'Mid\377\372\037\000\120\000\031\377\360dle\r\000' "MIDDLE"
echo "telnet demonstration: negotiation kept out of the name"
