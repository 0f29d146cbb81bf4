#!/usr/bin/env bash
# Builds everything and runs the saver full-screen (vu.scr /s) under Wine; with --native, builds
# and runs the Linux program pikora instead.
#
#   scripts/run-saver.sh [--native] [--seconds N] [--shots DIR] [--interval N] [--virtual]
#
# On $DISPLAY when there is one (the saver runs until a key ends it, or for --seconds N);
# otherwise, or with --virtual, on a private virtual display showing a desktop picture we draw
# (assets/draw_wallpaper.py) for --seconds N (default 30),
# saving a screenshot every --interval seconds (default 5) into DIR (default
# screenshots/run-<date>-<time>), whose name it prints.
set -euo pipefail
cd "$(dirname "$0")/.."

# Asked how it is used, it says so before building anything, and runs nothing.
for argument in "$@"; do
  if [[ $argument == -h || $argument == --help ]]; then
    sed -n '2,/^set /s/^# \{0,1\}//p' "$0"
    exit 0
  fi
done

scripts/ensure-deps.sh run

if [[ ${1:-} == --native ]]; then
  shift
  # A Release build of the program (the bench preset's), without the unit tests. Python's -B:
  # no bytecode cache of the harness it imports is left beside the sources.
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$(nproc)" --target pikora
  exec /usr/bin/python3 -B scripts/run_saver.py --saver build/bench/saver/x11/pikora \
    --wallpaper build/bench/assets/wallpaper.png "$@"
fi

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

exec /usr/bin/python3 -B scripts/run_saver.py --saver build/windows/dist/vu.scr \
  --prefix build/wine-prefix --wallpaper build/windows/assets/wallpaper.png "$@"
