#!/bin/sh
# Sets up, builds and starts Vorlan; arguments are passed on to the program.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
exec ./build/vorlan "$@"
