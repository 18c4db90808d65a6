#!/bin/sh
# Builds the benchmark program in Release (in build-benchmark) and runs it: speed figures of the
# program's heavy loops on this machine, with their goals; then the whole run of the program against
# the same tool commands run bare, on a 60 s clip and on a 10-minute one; then the race against the
# plain one-command chain. Not part of the test suite.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-benchmark -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAN_BENCHMARKS=ON >/dev/null
cmake --build build-benchmark --target vorlan_benchmark
QT_QPA_PLATFORM=offscreen ./build-benchmark/vorlan_benchmark

# The whole run: a 1080p25 H.264 + AAC clip made into a disc by "vorlan -load P -startunattended",
# against the tool commands of that run (its main log's "Executing" lines, in their folders, with
# the stages' renames and deletions) run one after another on a fresh destination; three rounds of each,
# alternating. The 60 s clip shows the program's fixed share, the 10-minute one (made once and kept
# in build-benchmark/media) the share that grows with the length. Goals: the program takes at most
# 1.05 times the bare tools on the 60 s clip, at most 1.02 times on the 10-minute one.
#
# The race: the 60 s clip at 5000 kbit/s video made by the program, and by the plain chain
# "ffmpeg -target pal-dvd" at the same video and audio bitrates and then dvdauthor with a one-title
# XML; three rounds, alternating; the PSNR and SSIM of each disc's video against the source scaled
# to the disc's frame. No goal: it is to be watched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-benchmark/media
python3 -u - "$PWD/build-benchmark" "$work" <<'PYTHON'
import os, re, shutil, statistics, subprocess, sys, time

build, work = sys.argv[1], sys.argv[2]
data, temp, home = work + "/data", work + "/temp", work + "/home"
env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, XDG_DATA_HOME=home + "/share", QT_QPA_PLATFORM="offscreen")

def make_clip(path, seconds):
    if os.path.exists(path):
        return path
    subprocess.run(["ffmpeg", "-nostdin", "-y", "-v", "error",
                    "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=%d" % seconds,
                    "-f", "lavfi", "-i", "sine=f=440:r=48000:duration=%d" % seconds,
                    "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                    path + ".part.mp4"], check=True)
    os.rename(path + ".part.mp4", path)
    return path

# Empty folders, and what earlier rounds wrote on the disk: each round starts with nothing of another
# still waiting to be written.
def fresh(*folders):
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    os.sync()

def read(path):
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        return f.read()

def save_project(clip, disc, project, video_kbits=0):
    subprocess.run([build + "/vorlan_benchmark", "--save-project", clip, disc, project]
                   + ([str(video_kbits)] if video_kbits else []), check=True)

# One unattended run of the program on the project; its seconds.
def program_round(project, disc):
    shutil.rmtree(disc, ignore_errors=True)
    fresh(data, temp, home)
    start = time.monotonic()
    status = subprocess.run([build + "/vorlan", "-datapath", data, "-temppath", temp, "-load", project,
                             "-startunattended"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    seconds = time.monotonic() - start
    if status != 0 or not read(disc + "/vorlan.log").endswith("Finished.\r\n"):
        sys.exit("the program's run failed:\n" + read(data + "/vorlan.log") + read(disc + "/vorlan.log"))
    return seconds

# The runner's command text: arguments with a blank or a quote are quoted, a quote inside doubled.
def arguments(text):
    return [m[1].replace('""', '"') if m[1] is not None else m[2]
            for m in re.finditer(r'"((?:[^"]|"")*)"|(\S+)', text)]

# The tool commands of the program's last run, each with its folder and the files the stages
# deleted after it, and the files the program wrote itself for its tools (the authoring XML).
def run_commands(disc):
    log = read(data + "/vorlan.log")
    # Loading the project is start-up; an unchanged source's analysis is taken from the project.
    if "Loading source " in log:
        sys.exit("the project's load analysed its source again:\n" + log)
    commands, args = [], None
    # Each piped run logs "Executing <command>" and then "Options: <folder>, <tool log>".
    for line in log.split("Running in unattended mode, starting encoding.\r\n", 1)[1].split("\r\n"):
        executing = re.search(r"PIPE: Executing (?!\()(.*)", line)
        options = re.search(r"PIPE: Options: (.*), ", line)
        deleted = re.search(r"Attempting to delete (.*)", line)
        if executing:
            args = arguments(executing[1])
        elif options and args:
            commands.append((args, options[1], []))
            args = None
        elif deleted and commands:
            commands[-1][2].append(deleted[1])
    written = {name: read(disc + "/" + name) for name in os.listdir(disc) if name.endswith(".xml")}
    return commands, written

def bare_round(disc, commands, written):
    fresh(temp, disc)
    for name, text in written.items():
        with open(disc + "/" + name, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    tool_env = dict(os.environ, VIDEO_FORMAT="PAL")
    start = time.monotonic()
    for number, (args, folder, deleted) in enumerate(commands):
        # The audio join of a one-source track moves <title>.<track>.0.ac3 to <title>.<track>.ac3.
        for arg in args:
            joined = re.fullmatch(re.escape(disc) + r"/(\d+)\.(\d+)\.ac3", arg)
            if joined and not os.path.exists(arg):
                os.rename("%s/%s.%s.0.ac3" % (disc, joined[1], joined[2]), arg)
        with open("%s/bare%d.txt" % (temp, number), "wb") as out:
            if subprocess.run(args, cwd=folder, env=tool_env, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT).returncode != 0:
                sys.exit("bare command failed: " + " ".join(args))
        for path in deleted:
            os.remove(path)
    return time.monotonic() - start

def whole_run(name, clip, goal):
    disc, project = work + "/disc", work + "/run.vlproj"
    save_project(clip, disc, project)
    program_round(project, disc)  # also warms the caches; its log gives the commands
    commands, written = run_commands(disc)
    print("Whole run (%s 1080p25 H.264 + AAC to one PAL title), %d tool commands:" % (name, len(commands)))
    for args, folder, deleted in commands:
        print("  " + os.path.basename(args[0]) + " " + " ".join(args[1:])[:100])
        for path in deleted:
            print("    then deleted: " + os.path.basename(path))
    program, bare = [], []
    for n in range(3):
        program.append(program_round(project, disc))
        bare.append(bare_round(disc, commands, written))
        print("  round %d: program %.2f s, bare tools %.2f s" % (n + 1, program[-1], bare[-1]))
    ratio = statistics.median(program) / statistics.median(bare)
    print("  median program %.2f s, median bare %.2f s, the program's own share %.2f s, ratio %.3f (goal at most %.2f: %s)"
          % (statistics.median(program), statistics.median(bare), statistics.median(program) - statistics.median(bare),
             ratio, goal, "met" if ratio <= goal else "NOT met"))

# The video of a disc folder against the source scaled to the disc's 720x576 frame: PSNR (average
# of the planes, dB) and SSIM (all planes).
def picture_quality(dvd, clip):
    vobs = sorted(os.path.join(dvd, "VIDEO_TS", name) for name in os.listdir(dvd + "/VIDEO_TS")
                  if re.fullmatch(r"VTS_01_[1-9]\.VOB", name))
    graph = ("[0:v]setpts=PTS-STARTPTS,split[d1][d2];[1:v]scale=720:576:flags=bicubic,setpts=PTS-STARTPTS,split[s1][s2];"
             "[d1][s1]psnr[p];[d2][s2]ssim[q]")
    result = subprocess.run(["ffmpeg", "-nostdin", "-i", "concat:" + "|".join(vobs), "-i", clip, "-filter_complex", graph,
                             "-map", "[p]", "-f", "null", "-", "-map", "[q]", "-f", "null", "-"],
                            capture_output=True, text=True)
    psnr = re.search(r"PSNR y:\S+ u:\S+ v:\S+ average:([0-9.]+|inf)", result.stderr)
    ssim = re.search(r"SSIM Y:\S+ \(\S+\) U:\S+ \(\S+\) V:\S+ \(\S+\) All:([0-9.]+)", result.stderr)
    if result.returncode != 0 or not psnr or not ssim:
        sys.exit("the picture comparison failed:\n" + result.stderr[-2000:])
    return float(psnr[1]), float(ssim[1])

def folder_bytes(folder):
    return sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(folder) for name in names)

def race(clip, video_kbits):
    disc, project = work + "/race", work + "/race.vlproj"
    save_project(clip, disc, project, video_kbits)
    program_round(project, disc)
    log = read(disc + "/vorlan.log")
    video_rate = re.search(r"mpeg2video .*-b:v (\d+k)", log)[1]
    audio_rate = re.search(r"-acodec ac3 -b:a (\d+k)", log)[1]
    chain = work + "/chain"
    xml = chain + "/dvdauthor.xml"
    title = chain + "/title.mpg"
    def chain_round():
        fresh(chain)
        with open(xml, "w", encoding="utf-8") as f:
            f.write('<dvdauthor dest="%s/dvd"><vmgm/><titleset><titles><pgc><vob file="%s"/></pgc></titles>'
                    '</titleset></dvdauthor>\n' % (chain, title))
        start = time.monotonic()
        for args in (["ffmpeg", "-nostdin", "-y", "-i", clip, "-target", "pal-dvd", "-aspect", "16:9",
                      "-b:v", video_rate, "-b:a", audio_rate, title],
                     ["dvdauthor", "-x", xml]):
            if subprocess.run(args, env=dict(os.environ, VIDEO_FORMAT="PAL"), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
                sys.exit("the plain chain failed: " + " ".join(args))
        return time.monotonic() - start
    print("Race (60 s clip, video -b:v %s, audio %s AC-3): the program against ffmpeg -target pal-dvd + dvdauthor"
          % (video_rate, audio_rate))
    program, plain = [], []
    for n in range(3):
        program.append(program_round(project, disc))
        plain.append(chain_round())
        print("  round %d: program %.2f s, plain chain %.2f s" % (n + 1, program[-1], plain[-1]))
    print("  median program %.2f s, median plain chain %.2f s, ratio %.3f (no goal)"
          % (statistics.median(program), statistics.median(plain), statistics.median(program) / statistics.median(plain)))
    for name, dvd in (("program", disc + "/dvd"), ("plain chain", chain + "/dvd")):
        psnr, ssim = picture_quality(dvd, clip)
        print("  %-12s disc %6.1f MB, PSNR %.2f dB, SSIM %.4f against the source scaled to 720x576"
              % (name, folder_bytes(dvd) / 1e6, psnr, ssim))

short = make_clip(work + "/clip.mp4", 60)
whole_run("60 s", short, 1.05)
whole_run("10-minute", make_clip(build + "/media/clip600.mp4", 600), 1.02)
race(short, 5000)
PYTHON
