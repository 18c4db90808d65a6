#!/bin/sh
# Times (best of three) the disc-image build of the last stage on the dvd folder of a 38 s PAL title
# at 8 Mbit/s, against bare genisoimage on the same folder, and prints both and the ratio. The
# program should add at most 5 %.
# Run after a build: scripts/benchmark_image.sh [build folder]
set -e
cd "$(dirname "$0")/.."
build="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VORLAN_BENCH_DIR="$work"

ffmpeg -nostdin -y -v error -f lavfi -i "testsrc=size=720x576:rate=25:duration=38" -f lavfi -i "sine=r=48000:duration=38" \
    -ac 2 -c:v mpeg2video -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835008 -aspect 4:3 -c:a ac3 -b:a 192k \
    -f dvd "$work/title0.mpg"
cat > "$work/dvdauthor.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<dvdauthor dest="$work/dvd">
<vmgm />
<titleset><titles><video format="pal" aspect="4:3" /><pgc><vob file="$work/title0.mpg" /></pgc></titles></titleset>
</dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x "$work/dvdauthor.xml" > "$work/dvdauthor.txt" 2>&1

best() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
tools=""
for run in 1 2 3; do
    rm -f "$work/bare.iso"
    start=$(date +%s.%N)
    genisoimage -dvd-video -udf -V "DVD Video" -o "$work/bare.iso" "$work/dvd" > "$work/genisoimage.txt" 2>&1
    end=$(date +%s.%N)
    tools=$(best "$tools" "$(echo "$end - $start" | bc -l)")
done

program=""
for run in 1 2 3; do
    t=$(QT_QPA_PLATFORM=offscreen "$build/tests_encode" --gtest_also_run_disabled_tests \
        --gtest_filter='FinalizeStage.DISABLED_benchmarkTheImageBuild' | sed -n 's/^program seconds: //p')
    [ -n "$t" ] || { echo "the program's image build did not run" >&2; exit 1; }
    program=$(best "$program" "$t")
done

echo "size of the dvd folder:      $(du -sh "$work/dvd" | cut -f1)"
echo "bare genisoimage:            $tools s"
echo "program's image build:       $program s"
echo "ratio program / genisoimage: $(echo "$program / $tools" | bc -l | cut -c1-6)"
