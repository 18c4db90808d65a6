#!/bin/sh
# Draws the pictures of the menu templates in templates/ and renders their sample pictures with the
# program's menu code. Run after changing a template; the results are committed.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake --build "$build" --target make_template_art
"$build/make_template_art" "$here"
