#!/bin/sh
# Times (best of three) the joining, multiplexing, subtitle and authoring stages (2 and 4 to 7) on a 40 s title of
# two parts whose sound fits its picture, against the same work done by the bare tools (cat, mplex,
# dvdauthor), and prints both and the ratio. The program should add at most 5 %.
# Run after a build: scripts/benchmark_join.sh [build folder]
set -e
cd "$(dirname "$0")/.."
build="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VORLAN_BENCH_DIR="$work"

ff() { ffmpeg -nostdin -y -v error "$@"; }
for part in 0 1; do
    ff -f lavfi -i "testsrc=size=720x576:rate=25:duration=20" -c:v mpeg2video -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835008 -aspect 4:3 \
        -f mpeg2video "$work/$part.m2v"
    printf '\000\000\001\267' >> "$work/$part.m2v"
    ff -f lavfi -i "sine=f=440:r=48000:duration=20" -ac 2 -c:a ac3 -b:a 192k "$work/$part.ac3"
done
ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=20" -f lavfi -i "sine=r=48000:duration=20" -ac 2 \
    -c:v mpeg2video -c:a ac3 "$work/a.mkv"
cp "$work/a.mkv" "$work/b.mkv"

# The bare tools, best of three runs.
bare="$work/bare"
cat > "$work/dvdauthor.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<dvdauthor dest="$bare/dvd">
<vmgm><menus><video format="pal" aspect="4:3" /></menus></vmgm><titleset><titles><audio lang="en" format="ac3" channels="2" /><video format="pal" aspect="4:3" /><pgc><pre></pre><vob file="$bare/title0.mpg" chapters="0:00, 0:20.00" /><post></post></pgc></titles></titleset></dvdauthor>
XML
tools=""
for run in 1 2 3; do
    rm -rf "$bare"
    mkdir "$bare"
    # The first parts stand where the encoders leave them, as the program's test puts them before
    # it starts its clock.
    cp "$work/0.m2v" "$bare/v.m2v"
    cp "$work/0.ac3" "$bare/a.ac3"
    start=$(date +%s.%N)
    cat "$work/1.m2v" >> "$bare/v.m2v"
    cat "$work/1.ac3" >> "$bare/a.ac3"
    mplex -f 8 -M --vbr -R 8 -o "$bare/title0.mpg" "$bare/v.m2v" "$bare/a.ac3" > "$bare/mplex.txt" 2>&1
    VIDEO_FORMAT=PAL dvdauthor -x "$work/dvdauthor.xml" > "$bare/dvdauthor.txt" 2>&1
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$tools" ] || [ "$(echo "$t < $tools" | bc -l)" = 1 ]; then tools=$t; fi
done

program=""
for run in 1 2 3; do
    t=$(QT_QPA_PLATFORM=offscreen "$build/tests_encode" --gtest_also_run_disabled_tests \
        --gtest_filter='Benchmark.DISABLED_joinMultiplexAndAuthorATitleOfTwoParts' | sed -n 's/^program seconds: //p')
    [ -n "$t" ] || { echo "the program's stages did not run" >&2; exit 1; }
    if [ -z "$program" ] || [ "$(echo "$t < $program" | bc -l)" = 1 ]; then program=$t; fi
done

echo "size of the two parts:              $(du -ch "$work"/[01].m2v "$work"/[01].ac3 | tail -1 | cut -f1)"
echo "bare tools (cat, mplex, dvdauthor): $tools s"
echo "program stages 2 and 4 to 7:        $program s"
echo "ratio program / tools:              $(echo "$program / $tools" | bc -l | cut -c1-6)"
