#!/bin/sh
# Start-up time of the program with windows: 10 runs under Xvfb, each with fresh data and temporary
# folders, from launch until the main window is viewable. Prints every run, the median and the worst.
# Goal: a median below 0.3 s (a bare Qt window takes about 0.1 s here).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target vorlan >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
build=$1
times=""
for run in 1 2 3 4 5 6 7 8 9 10; do
    work=$(mktemp -d)
    mkdir -p "$work/data" "$work/temp"
    start=$(date +%s.%N)
    XDG_DATA_HOME="$work/share" QT_QPA_PLATFORM=xcb "$build/vorlan" -datapath "$work/data/" -temppath "$work/temp/" >/dev/null 2>&1 &
    pid=$!
    until xwininfo -name "Vorlan - Unnamed project" 2>/dev/null | grep -q "IsViewable"; do
        sleep 0.005
        if ! kill -0 $pid 2>/dev/null; then echo "run $run: the program ended early"; exit 1; fi
    done
    end=$(date +%s.%N)
    kill -TERM $pid; wait $pid || true
    rm -rf "$work"
    t=$(echo "$end - $start" | bc)
    echo "run $run: $t s"
    times="$times $t"
done
echo $times | tr " " "\n" | sort -n | awk "{ a[NR] = \$1 } END { printf \"median %.3f s, worst %.3f s (goal: median below 0.3 s)\n\", (a[5] + a[6]) / 2, a[NR] }"
' sh "$build"
