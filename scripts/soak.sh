#!/usr/bin/env bash
# Runs the saver under Wine for a long time, as a user's PC does, and fails when it ends by
# itself or grows.
#
#   scripts/soak.sh [--minutes N] [--runs R] [--out DIR]
#
# Each run: a private virtual display with the wallpaper, vu.scr /s with 5 flies and the banner,
# a mouse that wanders over the screen, the saver's memory and its GDI and USER objects sampled
# every few seconds; after N minutes (default 10) a key ends it. A run fails when the saver ends
# before the key (the lines it wrote to the debugger's output say why) or when what it holds
# grows. R runs (default 1) one after the other; the samples and Wine's output of each are kept in
# DIR (default build/soak). Expects the Windows build (scripts/test-all.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."

# -B: no bytecode cache of the harness it imports is left beside the sources.
exec /usr/bin/python3 -B scripts/soak.py --build build/windows --prefix build/wine-prefix \
  --wallpaper build/windows/assets/wallpaper.png "$@"
