#!/bin/sh
# Builds the benchmark program in Release (in build-benchmark) and runs it: speed figures of the
# program's heavy loops on this machine, with their goals; then the whole run of the program against
# the same tool commands run bare. Not part of the test suite.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-benchmark -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAN_BENCHMARKS=ON >/dev/null
cmake --build build-benchmark --target vorlan_benchmark
QT_QPA_PLATFORM=offscreen ./build-benchmark/vorlan_benchmark

# The whole run: a 60 s 1080p25 H.264 + AAC clip made into a disc by "vorlan -load P
# -startunattended", against the tool commands of that run (its main log's "Executing" lines, in
# their folders, with the stages' renames) run one after another on a fresh destination; three
# rounds of each, alternating. Goal: the program takes at most 1.05 times the bare tools.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$PWD/build-benchmark" "$work" <<'PYTHON'
import os, re, shutil, statistics, subprocess, sys, time

build, work = sys.argv[1], sys.argv[2]
clip, project, disc = work + "/clip.mp4", work + "/run.vlproj", work + "/disc"
data, temp, home = work + "/data", work + "/temp", work + "/home"
subprocess.run(["ffmpeg", "-nostdin", "-y", "-v", "error",
                "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=60",
                "-f", "lavfi", "-i", "sine=f=440:r=48000:duration=60",
                "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip],
               check=True)
subprocess.run([build + "/vorlan_benchmark", "--save-project", clip, disc, project], check=True)

def fresh(*folders):
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)

def read(path):
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        return f.read()

def program_round():
    fresh(data, temp, home)
    shutil.rmtree(disc, ignore_errors=True)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, XDG_DATA_HOME=home + "/share", QT_QPA_PLATFORM="offscreen")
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

program_round()  # also warms the caches; its log gives the commands
log = read(data + "/vorlan.log")
# Each piped run logs "Executing <command>" and then "Options: <folder>, <tool log>".
commands, args = [], None
# Only the run's own: loading the project is start-up.
for line in log.split("Running in unattended mode, starting encoding.\r\n", 1)[1].split("\r\n"):
    executing = re.search(r"PIPE: Executing (?!\()(.*)", line)
    options = re.search(r"PIPE: Options: (.*), ", line)
    if executing:
        args = arguments(executing[1])
    elif options and args:
        commands.append((args, options[1]))
        args = None
# The files the program writes itself for its tools (the authoring XML).
written = {name: read(disc + "/" + name) for name in os.listdir(disc) if name.endswith(".xml")}

def bare_round():
    fresh(temp, disc)
    for name, text in written.items():
        with open(disc + "/" + name, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    env = dict(os.environ, VIDEO_FORMAT="PAL")
    start = time.monotonic()
    for number, (args, folder) in enumerate(commands):
        # The audio join of a one-source track moves <title>.<track>.0.ac3 to <title>.<track>.ac3.
        for arg in args:
            joined = re.fullmatch(re.escape(disc) + r"/(\d+)\.(\d+)\.ac3", arg)
            if joined and not os.path.exists(arg):
                os.rename("%s/%s.%s.0.ac3" % (disc, joined[1], joined[2]), arg)
        with open("%s/bare%d.txt" % (temp, number), "wb") as out:
            if subprocess.run(args, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT).returncode != 0:
                sys.exit("bare command failed: " + " ".join(args))
    return time.monotonic() - start

print("Whole run (60 s 1080p25 H.264 + AAC to one PAL title), %d tool commands:" % len(commands))
for args, folder in commands:
    print("  " + os.path.basename(args[0]) + " " + " ".join(args[1:])[:100])
program, bare = [], []
for n in range(3):
    program.append(program_round())
    bare.append(bare_round())
    print("  round %d: program %.2f s, bare tools %.2f s" % (n + 1, program[-1], bare[-1]))
ratio = statistics.median(program) / statistics.median(bare)
print("  median program %.2f s, median bare %.2f s, ratio %.3f (goal at most 1.05: %s)"
      % (statistics.median(program), statistics.median(bare), ratio, "met" if ratio <= 1.05 else "NOT met"))
PYTHON
