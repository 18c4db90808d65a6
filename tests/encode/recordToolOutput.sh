#!/bin/sh
# Records the console output of the shipped tools on small lavfi clips, as the piped runner reads
# it (standard output and standard error in one pipe), into tests/encode/fixtures/. The parser
# tests feed these logs back in pieces. Run it again only when the tools change; it needs ffmpeg,
# mkvextract, mplex and dvdauthor.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"

# The video encode at real-time speed (a two-digit rate, "fps= 25") with -psnr, 3 s.
ffmpeg -nostdin -y -re -f lavfi -i testsrc2=size=720x576:rate=25:duration=3 -vcodec mpeg2video \
    -b:v 4000k -psnr -an -f mpeg2video video.m2v > "$out/ffmpeg_video_psnr.txt" 2>&1
# The same clip as fast as the machine goes (a three-digit rate), without -psnr.
ffmpeg -nostdin -y -f lavfi -i testsrc2=size=720x576:rate=25:duration=40 -vcodec mpeg2video \
    -b:v 2000k -an -f mpeg2video fast.m2v > "$out/ffmpeg_video_fast.txt" 2>&1
# The audio encode: no "fps=" in its lines.
ffmpeg -nostdin -y -f lavfi -i sine=duration=3 -ar 48000 -acodec ac3 -b:a 192k audio.ac3 \
    > "$out/ffmpeg_audio.txt" 2>&1
# A stream copy: "fps=0.0" and "Lsize=" on the last line.
ffmpeg -nostdin -y -i video.m2v -vcodec copy -f mpeg2video copy.m2v > "$out/ffmpeg_copy.txt" 2>&1

# The Matroska extractor: a first line with "Container format: ", then "Progress: N%".
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=size=320x240:rate=25:duration=20 \
    -c:v mpeg2video -b:v 3000k source.mkv
mkvextract source.mkv tracks 0:"$work/mkvtemp" > "$out/mkvextract.txt" 2>&1

# The multiplexer: a good run and one that refuses its video.
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=size=352x288:rate=25:duration=3 \
    -vcodec mpeg2video -f mpeg2video mux.m2v
mplex -f 8 --vbr -o mux.mpg mux.m2v audio.ac3 > "$out/mplex_good.txt" 2>&1
echo "not a stream" > broken.m2v
mplex -f 8 --vbr -o broken.mpg broken.m2v audio.ac3 > "$out/mplex_failing.txt" 2>&1 || true

# The authoring tool on a 60 s title; the size of the title file goes beside its log.
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=size=720x576:rate=25:duration=60 \
    -f lavfi -i sine=duration=60 -target pal-dvd -aspect 4:3 -b:v 1500k -maxrate 1500k \
    -bufsize 1835008 title0.mpg
cat > dvdauthor.xml <<XML
<dvdauthor dest="$work/dvd">
<vmgm/>
<titleset><titles><pgc><vob file="$work/title0.mpg"/></pgc></titles></titleset>
</dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x dvdauthor.xml > "$out/dvdauthor.txt" 2>&1
stat -c %s title0.mpg > "$out/dvdauthor_title0_size.txt"

# The work folder's name would differ on every recording: keep the logs stable.
sed -i "s#$work#/work#g" "$out"/*.txt
