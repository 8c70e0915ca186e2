#!/usr/bin/env bash
# Builds and runs the whole test suite: unit and widget tests (offscreen), end-to-end
# tests under Xvfb, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)

echo "== build and test (release)"
SECONDS=0
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs"
(cd build/release && E2E_SHOTS="$PWD/e2e-shots" ctest --output-on-failure -j"$jobs")

echo "== release build and tests took ${SECONDS}s"
echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCARDSETUP_SANITIZE=ON \
    -DCARDSETUP_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
(cd build/asan && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -L unit --output-on-failure -j"$jobs")

echo "== sanitizer build and tests done at ${SECONDS}s"
echo "== fuzz targets (bounded time)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCARDSETUP_FUZZ=ON -DCARDSETUP_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzzers
for target in build/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=fuzz/corpus/${name#fuzz_}
    work=build/fuzz/corpus-$name
    mkdir -p "$work"
    echo "-- $name"
    ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
        "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$work" $( [ -d "$corpus" ] && echo "$corpus" ) 2>&1 | tail -3
done
echo "== all tests passed in ${SECONDS}s"
