#!/usr/bin/env bash
# Runs every test: the formatting of the sources, the native unit tests (with AddressSanitizer and
# UndefinedBehaviorSanitizer), a bounded run of each fuzzer, and the end-to-end tests of the
# Windows programs under Wine on a private virtual display.
# Installs what is missing first; the Wine prefix is made once and kept in build/wine-prefix.
set -euo pipefail
cd "$(dirname "$0")/.."

# Tests write only under build/. What the tree holds outside it now (one's own work in progress
# included) is noted, and what is new there at the end fails the run.
tree_outside_build() {
  git status --porcelain --ignored --untracked-files=all -- ':!build' | sort
}
tree_before=$(tree_outside_build)
# Python would leave its bytecode caches beside the harness and the tests.
export PYTHONDONTWRITEBYTECODE=1

scripts/ensure-deps.sh test

jobs=$(nproc)

echo "== Formatting"
# Every C++ source as .clang-format lays it out, so the tree stays formatted without anyone
# thinking of it. `clang-format -i FILE` mends a file this reports.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== Native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
# Names CTest prints stay short enough to read in a CI log: ctest pads every line of its output
# to the longest name, and a parameterised test's printed value once made that 410 characters.
longest=$(ctest --preset native -N | sed -n 's/^ *Test *#[0-9]*: //p' | awk '{ print length }' |
  sort -n | tail -n 1)
if ((longest > 120)); then
  ctest --preset native -N | sed -n 's/^ *Test *#[0-9]*: //p' | awk 'length > 120'
  echo "Test names longer than 120 characters (the longest has $longest)"
  exit 1
fi
ctest --preset native -j "$jobs"

echo "== Fuzzing"
# Each libFuzzer target runs for a bounded time on its seeds (tests/fuzz/corpus/<name>), copied
# into the build tree so the inputs it finds stay there and the repository is left alone.
# A crash, a leak, a hang or an abort fails the run; the input is kept in build/fuzz/artifacts.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p build/fuzz/artifacts
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  cp "$seeds"* "$corpus"/
  log=build/fuzz/$name.log
  if ! build/fuzz/tests/fuzz/"$name"_fuzz -max_total_time=30 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$name"- "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "The fuzzer $name failed; its log is $log"
    exit 1
  fi
  echo "$name: $(grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | tr '\n' ' ')"
done

echo "== Benchmarks build, and the Linux program's Debian package from it"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"
(cd build/bench && cpack -G DEB >/dev/null)

echo "== Windows build and the release archive"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
cmake --build --preset windows --target package

echo "== End-to-end tests under Wine"
# The native build takes part too: the scene frame drawn under Wine is compared with the
# software device's.
PIKORA_WINDOWS_BUILD="$PWD/build/windows" \
PIKORA_NATIVE_BUILD="$PWD/build/native" \
PIKORA_RELEASE_BUILD="$PWD/build/bench" \
PIKORA_WINE_PREFIX="$PWD/build/wine-prefix" \
PIKORA_E2E_ARTIFACTS="$PWD/build/e2e-artifacts" \
  /usr/bin/python3 -m unittest discover -s tests/e2e -p 'test_*.py' -v

echo "== Soak: the saver for 2 minutes under Wine"
# Ends only when asked and holds no more at the end than once settled; a longer run is
# scripts/soak.sh --minutes 10 --runs 10.
scripts/soak.sh --minutes 2 --runs 1

echo "== Nothing written outside build/"
left=$(comm -13 <(echo "$tree_before") <(tree_outside_build))
if [[ -n $left ]]; then
  echo "$left"
  echo "The run left these in the source tree (or they changed while it ran); tests write only" \
    "under build/"
  exit 1
fi
