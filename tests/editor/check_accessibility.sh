#!/usr/bin/env bash
# What a screen reader reads of the editor's window: runs ramure on a session bus with
# the accessibility bus beside it, lists every focusable control through AT-SPI
# (list_accessible.py) and compares the list with the one expected. Usage:
# check_accessibility.sh RAMURE (under run_under_xvfb).
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$@"
fi
editor=$1
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run LANGUAGE=C LANG=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Qt speaks to AT-SPI once the accessibility bus is up, or always with this set.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
"$editor" &
editor_pid=$!
trap 'kill "$editor_pid" "$launcher" 2>/dev/null; rm -rf "$home"' EXIT
listed=$(timeout 60 /usr/bin/python3 "$here/list_accessible.py" ramure)
expected="tree | Outline | The menu's entries: drag a node to move it, Delete removes it |  | column: Outline
text | Text | The node's text, as the menu shows it | Text :
text | URL | The page that the node's menu entry opens | URL :
text | Message | The message that the status bar shows while the pointer is on the entry | Message :
push button | Add | Adds a node from the fields below the selected node | 
push button | Update | Gives the selected node the text, URL and message of the fields | 
push button | Delete | Deletes the selected nodes with the nodes below them | "
if [ "$listed" != "$expected" ]; then
    echo "FAIL: the screen reader reads:" >&2
    echo "$listed" >&2
    diff <(echo "$expected") <(echo "$listed") >&2 || true
    exit 1
fi
echo "every focusable control has its role, name, description and label"
