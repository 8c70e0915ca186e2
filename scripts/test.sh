#!/usr/bin/env bash
# Builds and runs the whole test suite: unit and widget tests (offscreen), the leak check,
# end-to-end tests under Xvfb and the benchmarks' build, all from the release build; the
# side-thread tests under ThreadSanitizer; then one clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that runs the unit tests again and the fuzz targets for a
# bounded time. The two clang builds start first and build beside the rest at the lowest
# priority.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)

# Every stage is a CMake preset (CMakePresets.json), so each can be rerun by hand with
# the same settings; the README lists the commands. The compiler cache's rules come with
# the launcher the presets name (scripts/ccache-launcher.sh).
SECONDS=0
stage_start=0
# Each stage line also gives the processor time of the work finished so far: this
# script's children, counted in this shell (a subshell would count its own).
stage() {
    mkdir -p build
    times >build/times.txt
    local cpu
    cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m");
        t += p[1] * 60 + p[2] } printf "%d", t }' build/times.txt)
    echo "== $1 ($((SECONDS - stage_start))s since the last stage, ${SECONDS}s in all," \
        "${cpu}s of processor time in finished work)"
    stage_start=$SECONDS
}
# Background work ends with the script, whichever way it ends.
background=()
trap '[ ${#background[@]} -eq 0 ] || kill "${background[@]}" 2>/dev/null || true' EXIT

# The two clang builds start first and run at the lowest priority throughout: they take
# only what the release build and the tests leave, which is most of the processors'
# time while the tests wait for windows and real-time hands. Each log ends with its
# build's time.
mkdir -p build/tsan build/sanitize
# The side-thread tests under ThreadSanitizer.
(
    TIMEFORMAT='thread sanitizer build: %Rs, %Us user, %Ss system'
    time {
        cmake --preset tsan >/dev/null && nice -n 19 cmake --build --preset tsan -j"$jobs"
    }
) >build/tsan/build.log 2>&1 &
tsan_build=$!
# Built file by file, as the program's own build is: a missing include that a unity
# build would hide fails here (but for Qt's widget header and what it includes, which the
# widget libraries take precompiled).
(
    TIMEFORMAT='sanitizer build: %Rs, %Us user, %Ss system'
    time {
        cmake --preset sanitize -DCARDSETUP_FUZZ_SECONDS="${FUZZ_SECONDS:-20}" >/dev/null &&
            nice -n 19 cmake --build --preset sanitize -j"$jobs"
    }
) >build/sanitize/build.log 2>&1 &
sanitize_build=$!
background+=("$tsan_build" "$sanitize_build")

stage "release build (the clang builds beside it, at the lowest priority)"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"

stage "release tests: unit, leak check, terminal, package"
# Twice the processors: the hand's real-time runs, started first, mostly wait.
ctest --preset release -j"$((jobs * 2))"

stage "end-to-end tests and the benchmarks' build beside the rest of the sanitizer build (clang)"
# The end-to-end tests mostly wait for windows, each on its own X server, so they run
# side by side and beside the builds, which stay below them: a glide that stalls has
# stopped. Twenty real-time sessions on two processors now and then miss a window
# manager's answer: a test that fails runs once more, and both runs stay in
# the log, so a failure that comes back is never hidden.
(ctest --preset e2e >build/release/e2e.log 2>&1) &
e2e_pid=$!
# The benchmarks are only built here, where the processors would otherwise wait.
(nice -n 19 cmake --build --preset bench -j"$jobs" >build/release/bench.log 2>&1) &
bench_pid=$!
background+=("$e2e_pid" "$bench_pid")
sanitize_status=0
wait "$sanitize_build" || sanitize_status=$?
tail -1 build/sanitize/build.log
[ "$sanitize_status" -eq 0 ] || { cat build/sanitize/build.log >&2; exit 1; }
e2e_status=0
wait "$e2e_pid" || e2e_status=$?
tail -30 build/release/e2e.log
[ "$e2e_status" -eq 0 ] || { echo "end-to-end tests failed; build/release/e2e.log" >&2; exit 1; }
wait "$bench_pid" || { cat build/release/bench.log >&2; exit 1; }

stage "side-thread tests under ThreadSanitizer"
wait "$tsan_build" || { cat build/tsan/build.log >&2; exit 1; }
tail -1 build/tsan/build.log
ctest --preset tsan

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets beside them"
# The fuzz targets run side by side for a bounded time, beside the unit tests, which mostly
# wait for the hand's real-time glides (one screen size of them is enough here).
ctest --preset sanitize

stage "done"
echo "== all tests passed in ${SECONDS}s"
