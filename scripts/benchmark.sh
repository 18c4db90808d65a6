#!/bin/sh
# Builds the benchmark program in Release (in build-benchmark) and runs it: speed figures of the
# program's heavy loops on this machine, with their goals. Not part of the test suite.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-benchmark -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAN_BENCHMARKS=ON >/dev/null
cmake --build build-benchmark --target vorlan_benchmark
QT_QPA_PLATFORM=offscreen ./build-benchmark/vorlan_benchmark
