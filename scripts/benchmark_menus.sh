#!/bin/sh
# Builds the menu benchmark in Release (in build-benchmark) and runs it: the time to render and
# rescale every menu of a 12-title project with each of our templates, and the tool runs of one
# menu apart. Not part of the test suite.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-benchmark -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-benchmark --target vorlan menu_benchmark
QT_QPA_PLATFORM=offscreen ./build-benchmark/menu_benchmark
