#!/bin/sh
# Start-up time of the program with windows: 10 runs under Xvfb, each with fresh data and temporary
# folders, from launch until the main window is viewable, and beside each one a bare Qt window
# launched the same way (benchmarks/bareWindow), alternating. Prints every run, the medians and the
# worst of both, and the ratio of the medians. Goal: the program's median below 0.3 s. Built in
# Release in build-benchmark, as scripts/benchmark.sh builds it, or in the build folder given.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-benchmark}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAN_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target vorlan vorlan_bare_window >/dev/null
# The server must not reset between launches. By default it resets each time its last client leaves,
# and here that is every few milliseconds: the killed window of the launch before, and each probe of
# the window tree below. A reset costs about 20 ms that would fall on whichever launch is connecting,
# and it drops a client that is still in its connection handshake, which then cannot open the display
# and ends as if by itself.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '
build=$1
# Seconds from the launch of the command to its window, whose line in the window tree matches $2,
# being viewable; the program then ends.
launch() {
    work=$(mktemp -d)
    mkdir -p "$work/data" "$work/temp"
    start=$(date +%s.%N)
    XDG_DATA_HOME="$work/share" QT_QPA_PLATFORM=xcb "$1" -datapath "$work/data/" -temppath "$work/temp/" >"$work/output" 2>&1 &
    pid=$!
    until id=$(xwininfo -root -tree 2>/dev/null | grep -E "$2" | awk "{ print \$1; exit }") && [ -n "$id" ] &&
          xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; do
        sleep 0.005
        if ! kill -0 $pid 2>/dev/null; then
            code=0; wait $pid || code=$?
            echo "$1 ended before its window was viewable (exit status $code):" >&2
            cat "$work/output" >&2
            rm -rf "$work"
            exit 1
        fi
    done
    end=$(date +%s.%N)
    { kill -TERM $pid; wait $pid; } 2>/dev/null || true
    rm -rf "$work"
    printf "%.3f" "$(echo "$end - $start" | bc)"
}
program="" bare=""
for run in 1 2 3 4 5 6 7 8 9 10; do
    # The main window is "Vorlan" until it is first activated, then "<application> - <project>".
    p=$(launch "$build/vorlan" "^ *0x[0-9a-f]+ \"Vorlan( - Unnamed project)?\": \\(")
    b=$(launch "$build/vorlan_bare_window" "^ *0x[0-9a-f]+ \"Bare Qt window\": \\(")
    [ -n "$p" ] && [ -n "$b" ] || exit 1
    echo "run $run: main window $p s, bare Qt window $b s"
    program="$program $p" bare="$bare $b"
done
# The median of the ten runs, in seconds.
median() {
    echo $1 | tr " " "\n" | sort -n | awk "{ a[NR] = \$1 } END { print (a[5] + a[6]) / 2 }"
}
# The median and the worst of the ten runs, in seconds, and with a goal whether the median is below it.
summary() {
    worst=$(echo $1 | tr " " "\n" | sort -n | tail -n 1)
    awk -v m="$(median "$1")" -v worst="$worst" -v goal="${2:-0}" "BEGIN {
        printf \"median %.3f s, worst %.3f s\", m, worst;
        if (goal > 0) printf \" (goal: median below %.1f s: %s)\", goal, m < goal ? \"met\" : \"NOT met\"; print \"\" }"
}
echo "main window:    $(summary "$program" 0.3)"
echo "bare Qt window: $(summary "$bare")"
awk -v p="$(median "$program")" -v b="$(median "$bare")" "BEGIN {
    printf \"main window / bare Qt window: %.2f (the medians), %.3f s more\\n\", p / b, p - b }"
' sh "$build"
