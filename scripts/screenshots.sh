#!/bin/sh
# Pictures of the main window and the windows around a run, taken under Xvfb, for a person to look
# at: ./scripts/screenshots.sh [build folder] [output folder]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$build/screenshot-pictures}
cmake --build "$build" --target vorlan screenshots >/dev/null
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# Under a window manager, as a person sees the windows: with their frames and captions.
XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    # A window shown before the manager has taken the screen is pictured black.
    for i in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    "$0" "$1"
    code=$?
    kill "$wm"
    exit "$code"' "$build/screenshots" "$out"
