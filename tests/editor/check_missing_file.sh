#!/usr/bin/env bash
# ramure with a file that cannot be opened, on a display of its own: the failure box
# comes up with no window behind it, and once it is closed the editor ends with status 1,
# as ramure-cli ends. Usage: check_missing_file.sh RAMURE (under run_under_xvfb).
set -euo pipefail
editor=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The settings of this run stay out of the user's own.
HOME=$home XDG_CONFIG_HOME=$home/config "$editor" "$home/missing.tv" &
pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name 'ERREUR' | head -n 1)
if xdotool search --onlyvisible --name ' - Ramure$' >/dev/null; then
    echo "FAIL: a window stands behind the failure box" >&2
    kill "$pid"
    exit 1
fi
# No window manager gives the box the keys: it takes them itself, then Return closes it.
xdotool windowfocus --sync "$box"
xdotool key Return
status=0
timeout 20 tail --pid="$pid" -f /dev/null || { echo "FAIL: the editor did not end" >&2; kill "$pid"; exit 1; }
wait "$pid" || status=$?
if [ "$status" -ne 1 ]; then
    echo "FAIL: the editor ended with status $status, not 1" >&2
    exit 1
fi
echo "the failure box came alone, and the editor ended with status 1"
