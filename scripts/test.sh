#!/bin/sh
# Sets up, builds and runs every test. With VORLAN_SANITIZE=1 the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own folder.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ "${VORLAN_SANITIZE:-0}" = 1 ]; then
    build=build-sanitize
    extra="-DVORLAN_SANITIZE=ON"
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build=build
    extra=""
fi
cmake -S . -B "$build" -G Ninja $extra >/dev/null
cmake --build "$build"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
